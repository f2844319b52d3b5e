#include "Fonts.h"

#include <QDir>
#include <QFile>
#include <utility>

QString WriteFontConfig(const QString& folder, const QStringList& fontDirs, bool genericFamilies)
{
    QDir().mkpath(folder);
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    for (const QString& dir : fontDirs)
        xml += "  <dir>" + dir.toUtf8() + "</dir>\n";
    // One cache for every test process: fontconfig keeps one file per font
    // folder, checked against the folder's time, and writes it atomically.
    xml += "  <cachedir>" + (QDir::tempPath() + QStringLiteral("/sorn-test-fontcache")).toUtf8() + "</cachedir>\n";
    if (genericFamilies) {
        const std::pair<const char*, const char*> generic[] = {
            {"sans-serif", "DejaVu Sans"}, {"Sans Serif", "DejaVu Sans"},
            {"serif", "DejaVu Serif"},     {"monospace", "DejaVu Sans Mono"},
        };
        for (const auto& [family, face] : generic)
            xml += QByteArray("  <alias><family>") + family + "</family><prefer><family>" + face +
                   "</family></prefer></alias>\n";
    }
    // The rendering a Debian desktop sets by default (slight hinting, grey
    // antialiasing): it decides the glyph advances the window tests measure.
    xml += "  <match target=\"pattern\"><edit name=\"hintstyle\" mode=\"append\"><const>hintslight</const></edit></match>\n"
           "  <match target=\"font\"><edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit></match>\n";
    xml += "</fontconfig>\n";
    const QString path = folder + QStringLiteral("/fonts.conf");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(xml);
    return path;
}

void UseTestFonts(const QString& folder)
{
    const QString dirs = qEnvironmentVariable(TestFontDirsVar);
    const QString conf = dirs.isEmpty() ? WriteFontConfig(folder, {DejaVuFontDir}, true)
                                        : WriteFontConfig(folder, dirs.split(u':', Qt::SkipEmptyParts), false);
    qputenv("FONTCONFIG_FILE", conf.toLocal8Bit());
    // A child process chooses its own fonts again.
    qunsetenv(TestFontDirsVar);
}
