/*
 * Lays a ClassicImage out for transfer in two layouts: both banks first, then ident and parameters
 * over fixed places in the fourth chip, each byte sum after its area is filled.
 */
#include "sim/lib/TransferImage.h"

namespace sim {

namespace {

bool HasCoefficientBlock(char letter)
{
    return letter == 'F' || letter == 'f' || letter == 'r' || letter == 'R' || letter == 'W';
}

void PutSum(QByteArray& image, int sumAt, int from, int to)
{
    const quint16 sum = TransferSum(image.mid(3 * kTransferChipSize, kTransferChipSize), from, to);
    image[Chip3(sumAt)] = char(sum & 0xFF);
    image[Chip3(sumAt + 1)] = char(sum >> 8);
}

QByteArray Archives(const ClassicImage& img)
{
    return img.banks[0] + img.banks[1];
}

}  // namespace

quint16 TransferSum(const QByteArray& chip, int from, int to)
{
    // Wraps modulo 65536; the byte at `to` counts too.
    quint16 sum = 0;
    for (int i = from; i <= to; ++i)
        sum = quint16(sum + quint8(chip[i]));
    return sum;
}

QByteArray TransferImage(const ClassicImage& img)
{
    QByteArray image = Archives(img);
    if (HasCoefficientBlock(img.ident[11])) {
        // 112 bytes from byte 628, padded to 256 because a shorter replacement would shrink the
        // image.
        QByteArray coeff = img.params.mid(4 * 157, 4 * 28).leftJustified(256, '\0');
        image.replace(Chip3(0x7C00), 256, coeff);
        PutSum(image, 0x7CFE, 0x7C00, 0x7CFD);
    }
    image.replace(Chip3(0x7D00), 64, img.ident.leftJustified(64, '\0', true));
    // Needs 702 bytes of params: they fill 7D40..7FFD, right up to the sum.
    image.replace(Chip3(0x7D40), 702, img.params.left(702));
    PutSum(image, 0x7FFE, 0x7D40, 0x7FFD);
    return image;
}

QByteArray SisterTransferImage(const ClassicImage& img)
{
    QByteArray image = Archives(img);
    // The fill comes first, since the ident lands inside it.
    image.replace(Chip3(0x7D00), 0x100, QByteArray(0x100, char(0xFF)));
    image.replace(Chip3(0x7DC0), 32, img.ident.left(32));
    image.replace(Chip3(0x7E00), 510, img.params.left(510));
    PutSum(image, 0x7FFE, 0x7E00, 0x7FFD);
    return image;
}

}  // namespace sim
