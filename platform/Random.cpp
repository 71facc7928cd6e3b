#include "platform/Random.h"

#include <QRandomGenerator>
#include <chrono>
#include <random>

namespace platform {
namespace {

std::mt19937& Engine() {
    static std::mt19937 engine(5489u);
    return engine;
}

std::function<int(int)>& Override() {
    static std::function<int(int)> source;
    return source;
}

} // namespace

int RandomInt(int range) {
    if (range <= 0) {
        return 0;
    }
    if (const auto& source = Override()) {
        return source(range);
    }
    std::uniform_int_distribution<int> dist(0, range - 1);
    return dist(Engine());
}

void SeedRandom(std::uint32_t seed) {
    Engine().seed(seed);
}

void SeedRandomFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                       std::chrono::system_clock::now().time_since_epoch().count();
    SeedRandom(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

void SetRandomForTest(std::function<int(int)> source) {
    Override() = std::move(source);
}

void SecureRandomBytes(unsigned char* out, std::size_t count) {
    QRandomGenerator* gen = QRandomGenerator::system();
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<unsigned char>(gen->bounded(256));
    }
}

} // namespace platform
