// argbconv: converts pictures to and from the engine's ".argb" composite
// format, for game authors and tests.
//
//   argbconv to-argb INPUT OUTPUT.argb TYPE [QUALITY]
//       INPUT is a .png, .bmp, .jpg or .argb picture; TYPE is the kind of
//       ".argb" to write:
//         0  32-bit BMP (alpha kept)
//         1  PNG (with its alpha)
//         2  colour JPEG + grey JPEG mask
//         3  colour JPEG + grey PNG mask
//         4  colour PNG + grey JPEG mask
//       QUALITY (1..100, default 90) is used for the JPEG parts.
//   argbconv to-png INPUT OUTPUT.png
//       Writes any picture the engine reads as an RGBA PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/ARGB8888Lib.h"
#include "graphics/ImageCodecs.h"
#include "graphics/uARGBSaveFile.h"

namespace {

using namespace vek;

int Usage() {
    std::cerr << "usage: argbconv to-argb INPUT OUTPUT.argb TYPE [QUALITY]\n"
                 "       argbconv to-png INPUT OUTPUT.png\n"
                 "TYPE: 0 BMP, 1 PNG, 2 JPEG+JPEG mask, 3 JPEG+PNG mask, 4 PNG+JPEG mask\n";
    return 2;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool Load(const std::string& path, TARGB8888& picture) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::cerr << "argbconv: cannot read " << path << "\n";
        return false;
    }
    const TImageLoadResult r = picture.LoadFromBytes(bytes, path);
    if (!r.Ok || picture.Width() == 0) {
        std::cerr << "argbconv: " << path << ": " << (r.Detail.empty() ? "not a picture the engine reads" : r.Detail)
                  << "\n";
        return false;
    }
    return true;
}

// The alpha channel as a grey picture (the mask the ".argb" types carry).
TBitmap AlphaMask(const TBitmap& colour) {
    TBitmap mask(colour.Width(), colour.Height());
    for (int32_t y = 0; y < colour.Height(); ++y)
        for (int32_t x = 0; x < colour.Width(); ++x)
            mask.ScanLine(y)[x] = 0xFF000000u | (colour.ScanLine(y)[x] >> 24) * 0x010101u;
    return mask;
}

std::vector<uint8_t> BuildArgb(const TBitmap& bmp, int type, int quality) {
    switch (type) {
        case kArgbBmp:
            return WriteARGBFile(kArgbBmp, EncodeBmp32(bmp), {});
        case kArgbPng:
            return WriteARGBFile(kArgbPng, EncodePng(bmp, TPngKind::Rgba), {});
        case kArgbJpegJpeg:
            return WriteARGBFile(kArgbJpegJpeg, EncodeJpeg(bmp, quality), EncodeJpeg(AlphaMask(bmp), quality, true));
        case kArgbJpegPng:
            return WriteARGBFile(kArgbJpegPng, EncodeJpeg(bmp, quality), EncodePng(AlphaMask(bmp), TPngKind::Grey));
        case kArgbPngJpeg:
            return WriteARGBFile(kArgbPngJpeg, EncodePng(bmp, TPngKind::Rgb),
                                 EncodeJpeg(AlphaMask(bmp), quality, true));
        default:
            return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string command = argv[1], input = argv[2], output = argv[3];
    TARGB8888 picture;
    if (command == "to-argb") {
        if (argc < 5) return Usage();
        const int type = std::atoi(argv[4]);
        const int quality = argc > 5 ? std::atoi(argv[5]) : 90;
        if (type < 0 || type > 4 || quality < 1 || quality > 100) return Usage();
        if (!Load(input, picture)) return 1;
        const std::vector<uint8_t> file = BuildArgb(*picture.Bitmap(), type, quality);
        if (file.empty() || !WriteFile(output, file)) {
            std::cerr << "argbconv: cannot write " << output << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "to-png") {
        if (!Load(input, picture)) return 1;
        const std::vector<uint8_t> png = EncodePng(*picture.Bitmap(), TPngKind::Rgba);
        if (png.empty() || !WriteFile(output, png)) {
            std::cerr << "argbconv: cannot write " << output << "\n";
            return 1;
        }
        return 0;
    }
    return Usage();
}
