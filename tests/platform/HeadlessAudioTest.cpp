#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vek {
namespace {

// Renders a counter, so the file shows every frame in order.
class Counter final : public IAudioRenderer {
public:
    void Render(int16_t* out, size_t frames) override {
        for (size_t i = 0; i < frames; ++i) {
            out[i * 2] = static_cast<int16_t>(next);
            out[i * 2 + 1] = static_cast<int16_t>(-next);
            ++next;
        }
    }
    int next = 1;
};

TEST(HeadlessAudio, RendersTheClockWithoutDriftAndWritesTheFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vek_headless_audio_test.wav";
    Counter counter;
    {
        HeadlessAudio sink(path.string(), 1000);
        ASSERT_TRUE(sink.Open(&counter));
        EXPECT_FALSE(sink.Threaded());
        int64_t now = 1000;
        for (int i = 0; i < 100; ++i) sink.Advance(now += 16);  // 1.6 s in frames of 16 ms
        EXPECT_EQ(sink.FramesWritten(), 70560u);
        sink.SetPaused(true);
        sink.Advance(now += 10);  // 441 frames of silence; nothing rendered
        sink.SetPaused(false);
        sink.Advance(now);  // no time passed: nothing
        EXPECT_EQ(sink.FramesWritten(), 71001u);
        EXPECT_FALSE(std::filesystem::exists(path));  // written under a temporary name until closed
        sink.Close();
        EXPECT_TRUE(sink.Error().empty()) << sink.Error();
    }
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 71001u * 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44), WavHeader(71001));
    auto sample = [&](size_t frame, int side) {
        const size_t at = 44 + frame * 4 + static_cast<size_t>(side) * 2;
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    EXPECT_EQ(sample(0, 0), 1);
    EXPECT_EQ(sample(70559, 1), -70560 + 65536);  // 16-bit wrap of the counter
    EXPECT_EQ(sample(70560, 0), 0);               // paused: silence
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vek
