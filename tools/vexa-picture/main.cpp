// vexa-picture IN [--scale WxH] [--filter mitchell|lanczos3] [--gamma POSITION] [--repeat N]
//              [--kernel auto|plain|avx2] OUT
// Decodes a JPEG or P6 PPM, rescales and gamma-corrects it as the camera window does, and
// writes a P6 PPM or a quality-80 JPEG. For timing and side-by-side comparisons.
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/PpmFile.h"
#include "viewer/imaging/ScalePicture.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

using namespace vexa;

namespace {

struct Options {
    QString in;
    QString out;
    std::optional<std::pair<int, int>> size;
    const PictureFilter* filter = &CameraFilter;
    int gamma = kGammaNeutral;
    int repeat = 1;
    ScaleKernel kernel = ScaleKernel::Auto;
};

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "vexa-picture: %s\n"
                 "usage: vexa-picture IN [--scale WxH] [--filter mitchell|lanczos3] [--gamma POSITION] [--repeat N]\n"
                 "                    [--kernel auto|plain|avx2] OUT\n",
                 problem);
    return 2;
}

bool ParseInt(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool ParseSize(std::string_view text, std::pair<int, int>& size) {
    const auto x = text.find('x');
    return x != std::string_view::npos && ParseInt(text.substr(0, x), 1, 65535, size.first) &&
           ParseInt(text.substr(x + 1), 1, 65535, size.second);
}

// Returns 0 when the options are complete, else the exit code of the usage message.
int Parse(int argc, char** argv, Options& o) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scale" || arg == "--filter" || arg == "--gamma" || arg == "--repeat" || arg == "--kernel") {
            if (!hasValue) {
                return Usage("an option lacks its value");
            }
            const std::string_view value = argv[++i];
            if (arg == "--scale") {
                std::pair<int, int> size;
                if (!ParseSize(value, size)) {
                    return Usage("--scale wants WxH, each 1..65535");
                }
                o.size = size;
            } else if (arg == "--filter") {
                if (value == "mitchell") {
                    o.filter = &PictureFilters[1];
                } else if (value == "lanczos3") {
                    o.filter = &PictureFilters[0];
                } else {
                    return Usage("--filter is mitchell or lanczos3");
                }
            } else if (arg == "--gamma") {
                if (!ParseInt(value, kGammaMin, kGammaMax, o.gamma)) {
                    return Usage("--gamma wants a position 1..700");
                }
            } else if (arg == "--repeat") {
                if (!ParseInt(value, 1, 1000000, o.repeat)) {
                    return Usage("--repeat wants a count of at least 1");
                }
            } else {
                if (value == "auto") {
                    o.kernel = ScaleKernel::Auto;
                } else if (value == "plain") {
                    o.kernel = ScaleKernel::Plain;
                } else if (value == "avx2") {
                    o.kernel = ScaleKernel::Avx2;
                } else {
                    return Usage("--kernel is auto, plain or avx2");
                }
            }
        } else if (arg.starts_with("--")) {
            return Usage("unknown option");
        } else if (positional == 0) {
            o.in = QString::fromLocal8Bit(argv[i]);
            ++positional;
        } else if (positional == 1) {
            o.out = QString::fromLocal8Bit(argv[i]);
            ++positional;
        } else {
            return Usage("too many file names");
        }
    }
    if (positional != 2) {
        return Usage("IN and OUT are needed");
    }
    if (!o.out.endsWith(QStringLiteral(".ppm")) && !o.out.endsWith(QStringLiteral(".jpg"))) {
        return Usage("OUT must end in .ppm or .jpg");
    }
    if (o.kernel == ScaleKernel::Avx2 && !ScaleKernelAvailable(ScaleKernel::Avx2)) {
        return Usage("this processor has no AVX2");
    }
    return 0;
}

QString Write(const RgbPicture& picture, const QString& name) {
    if (name.endsWith(QStringLiteral(".jpg"))) {
        return SaveJpegFile(picture, name);
    }
    const QByteArray bytes = EncodePpm(picture);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int usage = Parse(argc, argv, o); usage != 0) {
        return usage;
    }
    RgbPicture result;
    for (int round = 0; round < o.repeat; ++round) {
        DecodeResult decoded = DecodePictureFile(o.in);
        if (!decoded.ok()) {
            std::fprintf(stderr, "vexa-picture: cannot read %s: %s\n", qPrintable(o.in), qPrintable(decoded.error));
            return 1;
        }
        result = std::move(decoded.picture);
        if (o.size) {
            RgbPicture scaled(o.size->first, o.size->second);
            ScalePictureWith(o.kernel, result, scaled, o.filter->function, o.filter->support);
            result = std::move(scaled);
        }
        if (o.gamma != kGammaNeutral) {
            ApplyGammaTable(result, MakeGammaTable(o.gamma));
        }
    }
    if (const QString error = Write(result, o.out); !error.isEmpty()) {
        std::fprintf(stderr, "vexa-picture: cannot write %s: %s\n", qPrintable(o.out), qPrintable(error));
        return 1;
    }
    return 0;
}
