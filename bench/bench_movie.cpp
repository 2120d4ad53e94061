// The movie player's cost per shown picture on two 1280 x 720 clips made at
// the start of the run (H.264 through libx264, and lossless RGB through
// FFV1): the player's frame (decode to the position, convert to ARGB, and
// the compositor drawing the window over a 1280 x 720 screen) against a bare
// FFmpeg loop in the same run that only decodes each picture and converts it
// with sws_scale. The clips are 25 pictures a second and the player steps
// 40 ms each iteration, so every iteration shows one new picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "../tests/TestSandbox.h"
#include "animation/MoviePlayer.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "platform/ffmpeg/FfmpegMovieDecoder.h"
#include "platform/ffmpeg/MovieEncoder.h"

namespace {

using namespace vek;

constexpr int32_t kW = 1280, kH = 720, kFrames = 50;

// The clips, written once into a folder laid out as a game's movie folder.
struct Clips {
    test::TempFolder dir{"vek-bench-movie"};
    std::string h264Codec = "libx264";
    Clips() {
        std::filesystem::create_directories(dir.Path() + "/GameData/movie");
        if (!Write("h264.mkv", h264Codec)) {
            h264Codec = "mpeg4";  // this FFmpeg has no x264
            Write("h264.mkv", h264Codec);
        }
        Write("rgb.mkv", "ffv1");
    }
    bool Write(const std::string& name, const std::string& codec) {
        TMovieEncoder e;
        TMovieEncodeOptions o;
        o.videoCodec = codec;
        o.width = kW;
        o.height = kH;
        o.withSound = false;
        std::string error;
        if (!e.Open(dir.Path() + "/GameData/movie/" + name, o, error)) return false;
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        for (int k = 0; k < kFrames; ++k) {
            uint32_t seed = static_cast<uint32_t>(k) * 7919u;
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    const uint32_t noise = (seed >> 16) & 7;
                    px[static_cast<size_t>(y) * kW + x] =
                        0xFF000000u | ((x + k * 4 + noise) & 255) << 16 | ((y + noise) & 255) << 8 | ((x ^ y) & 255);
                }
            if (!e.AddPicture(px.data(), kW * 4)) return false;
        }
        return e.Finish(error);
    }
    std::string Path(const std::string& name) const { return dir.Path() + "/GameData/movie/" + name; }
};

const Clips& TheClips() {
    static const Clips clips;
    return clips;
}

void PlayerFrame(benchmark::State& state, const char* name) {
    const Clips& clips = TheClips();
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(clips.dir.Path());
    {
        // The data files list the clips' folder, now the current one.
        TDataFiles files;
        TVekMoviePlayer player(NewFfmpegMovieDecoder, nullptr, {}, &files);
        TARGB8888CellDraw draw;
        draw.SetSize(kW, kH);
        if (!player.Load(name)) {
            state.SkipWithError("the clip does not load");
        } else {
            player.SetSize(kW, kH);
            player.Play();
            for (auto _ : state) {
                if (player.State() != TVekMoviePlayer::kPlaying) {
                    player.Seek(0);
                    player.Play();
                }
                player.Update(40);
                player.Draw(draw, kW, kH);
                draw.Render(0, TInterlace{}, 65535, 1.0, 1.0);
            }
        }
    }
    std::filesystem::current_path(old);
    state.SetLabel(std::string(name) == "h264.mkv" ? clips.h264Codec : "ffv1");
}

// Only FFmpeg: read, decode, sws_scale into an ARGB buffer, rewinding at
// the end.
void BareLoop(benchmark::State& state, const char* name) {
    const std::string path = TheClips().Path(name);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) {
        state.SkipWithError("the clip does not open");
        return;
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, format->streams[stream]->codecpar);
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    avcodec_open2(c, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    for (auto _ : state) {
        for (;;) {
            const int got = avcodec_receive_frame(c, frame);
            if (got == 0) break;
            if (got == AVERROR_EOF) {
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(c);
                continue;
            }
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(c, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(c, packet);
            av_packet_unref(packet);
        }
        sws = sws_getCachedContext(sws, kW, kH, static_cast<AVPixelFormat>(frame->format), kW, kH, AV_PIX_FMT_RGB32,
                                   SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.data()), nullptr, nullptr, nullptr};
        int strides[4] = {kW * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, kH, planes, strides);
        av_frame_unref(frame);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    avformat_close_input(&format);
}

BENCHMARK_CAPTURE(PlayerFrame, h264, "h264.mkv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareLoop, h264, "h264.mkv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayerFrame, lossless_rgb, "rgb.mkv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareLoop, lossless_rgb, "rgb.mkv")->Unit(benchmark::kMillisecond);

}  // namespace
