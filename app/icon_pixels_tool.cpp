// tessaval-icon-pixels OUTPUT PNG...: writes a C++ source that holds each PNG
// as ARGB32 pixels, row by row, for the program's window icon. The build runs
// it, so that the program itself reads no image file at start: reading one
// through Qt's image reader loads every image-format plug-in Qt has (Qt 6.4
// asks each whether it reads the format), which costs more than the icon.

#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: tessaval-icon-pixels OUTPUT PNG...\n", stderr);
        return 2;
    }
    QString text;
    QTextStream out(&text);
    out << "// Made by the build from data/icons with tessaval-icon-pixels: do not edit.\n"
           "#include \"app/icon_pixels.h\"\n\n"
           "#include <cstdint>\n\n"
           "namespace tessaval::app {\n\nnamespace {\n\n";
    QStringList entries;
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "tessaval-icon-pixels: %s is not a square image\n", argv[i]);
            return 1;
        }
        const int size = image.width();
        out << "const std::uint32_t Pixels" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                out << ((x % 8 == 0) ? "\n    " : " ") << "0x" << QString::number(row[x], 16).rightJustified(8, u'0')
                    << ",";
            }
        }
        out << "\n};\n\n";
        entries << QStringLiteral("{%1, Pixels%1}").arg(size);
    }
    out << "constexpr platform::TIconPixels Icons[] = {" << entries.join(QStringLiteral(", ")) << "};\n\n"
        << "} // namespace\n\n"
        << "const std::span<const platform::TIconPixels> ProgramIconPixels(Icons);\n\n"
        << "} // namespace tessaval::app\n";
    out.flush();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "tessaval-icon-pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
