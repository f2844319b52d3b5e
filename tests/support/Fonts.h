#pragma once
// The fonts a test process sees: fontconfig reads its configuration once per
// process, so each test program (and each child process a test starts) gets
// a fonts.conf of its own, with its own font folders and cache, before the
// application starts.  Nothing depends on the fonts the machine has besides.

#include <QString>
#include <QStringList>

// The font folders of the Debian font packages that tools/deps.sh installs.
inline const QString DejaVuFontDir = QStringLiteral("/usr/share/fonts/truetype/dejavu");
inline const QString NotoFontDir = QStringLiteral("/usr/share/fonts/truetype/noto");
inline const QString UrwFontDir = QStringLiteral("/usr/share/fonts/opentype/urw-base35");

// Environment variable that names the font folders of a child test process
// (separated by ':'); such a process gets these folders and no family rules.
inline constexpr char TestFontDirsVar[] = "SORN_TEST_FONT_DIRS";

// Writes <folder>/fonts.conf with these font folders and the tests' cache in
// the temporary folder; with `genericFamilies` the generic families (sans-serif, serif,
// monospace) name the DejaVu faces.  Answers the file's path.
QString WriteFontConfig(const QString& folder, const QStringList& fontDirs, bool genericFamilies);

// Points FONTCONFIG_FILE at the process's own configuration in `folder`: the
// folders of TestFontDirsVar when set, else the DejaVu folder with the
// generic families.  Called before the application is made.
void UseTestFonts(const QString& folder);
