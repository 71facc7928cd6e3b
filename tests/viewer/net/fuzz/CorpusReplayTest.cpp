// Every file of the fuzz corpus through the fuzzer's own entry, on every build: what once
// crashed or leaked stays fixed without a fuzzing run.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> out;
    const QDir dir(QStringLiteral(VEXA_FUZZ_CORPUS_DIR));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        out.push_back(name.toStdString());
    }
    return out;
}

QByteArray ReadCorpusFile(const std::string& name) {
    QFile file(QDir(QStringLiteral(VEXA_FUZZ_CORPUS_DIR)).filePath(QString::fromStdString(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One test over the whole folder, so a file added to the corpus is replayed without a rebuild.
TEST(CorpusReplay, EveryFileRunsThroughTheFuzzEntry) {
    const std::vector<std::string> files = CorpusFiles();
    EXPECT_FALSE(files.empty());
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        QByteArray input = ReadCorpusFile(name);
        ASSERT_FALSE(input.isEmpty());
        const auto run = [&] {
            return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                          static_cast<std::size_t>(input.size()));
        };
        EXPECT_EQ(run(), 0);
        // The first byte chooses where the reads are cut: a few other cuts of the same bytes.
        if (input.size() >= 2) {
            for (const char stride : {char(0), char(6), char(40), char(96)}) {
                input[0] = stride;
                EXPECT_EQ(run(), 0) << "stride byte " << int(stride);
            }
        }
    }
}

} // namespace
