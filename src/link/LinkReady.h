#pragma once
// The guards a window passes before it starts an exchange on the link.

// False, after its message, while the link runs through a modem that is not
// connected.
bool ModemLinkReady();

// False, after its message, while the scheduled polling holds the port, when
// the link's port is not there, or while a needed modem connection is down.
bool CheckLinkReady();
