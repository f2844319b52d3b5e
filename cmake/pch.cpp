// The object that carries the shared precompiled header; it has no code.
