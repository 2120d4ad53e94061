// The FFmpeg movie decoder (see FfmpegMovieDecoder.h).
//
// What a game names is a file of its movie folder, nothing else: the file
// is opened through the "file" protocol alone, and only demuxers of single
// files are allowed, so neither a URL nor a playlist (HLS, concat, DASH, an
// image sequence) makes FFmpeg open anything else. Decoding is bit-exact and
// the pictures are converted without dithering that depends on the machine,
// so every run shows the same pixels. Packets, frames, the scaler and the
// resampler are made once and reused: nothing is allocated per picture.
#include "platform/ffmpeg/FfmpegMovieDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vek {
namespace {

constexpr int kOutRate = 44100;
// Single-file containers a game's movie may come in.
constexpr const char* kDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,mpegvideo,m4v,h264,hevc,asf,"
                                  "flv,ogg,nut,wav,mp3,aac,flac,ivf,yuv4mpegpipe";

// One demuxer with the decoder of one of its streams.
struct TStreamReader {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool drained = false;  // the demuxer ran out; the decoder was told
    bool ended = false;    // the decoder gave its last frame

    ~TStreamReader() { Close(); }
    void Close() {
        avcodec_free_context(&codec);
        av_packet_free(&packet);
        if (format) avformat_close_input(&format);
        stream = -1;
        drained = ended = false;
    }

    AVRational TimeBase() const { return format->streams[stream]->time_base; }

    bool Open(const std::string& hostPath, AVMediaType type, std::string& error) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", kDemuxers, 0);
        const std::string url = "file:" + hostPath;
        const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            error = "not a movie file this player reads";
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) {
            error = "the movie's streams do not read";
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            stream = -1;
            return true;  // no such stream: the caller decides
        }
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
        codec = avcodec_alloc_context3(decoder);
        packet = av_packet_alloc();
        if (!codec || !packet || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) {
            error = "out of memory";
            return false;
        }
        codec->flags |= AV_CODEC_FLAG_BITEXACT;
        codec->pkt_timebase = TimeBase();
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            error = std::string("the ") + decoder->name + " decoder does not open";
            return false;
        }
        return true;
    }

    // The next decoded frame into `frame`; false at the end (or on a
    // decoder error, which ends the stream as well).
    bool Next(AVFrame* frame) {
        while (!ended) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) return true;
            if (got == AVERROR_EOF || got != AVERROR(EAGAIN)) {
                ended = true;
                break;
            }
            if (drained) {
                ended = true;
                break;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                // A damaged packet is skipped; the decoder goes on with the next.
                avcodec_send_packet(codec, packet);
            }
            av_packet_unref(packet);
        }
        return false;
    }

    void SeekTo(int64_t us) {
        const int64_t ts = av_rescale_q(us, AVRational{1, 1000000}, TimeBase());
        av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        drained = ended = false;
    }

    int64_t FrameUs(const AVFrame* frame) const {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame->pts;
        if (pts == AV_NOPTS_VALUE) return -1;
        const AVStream* st = format->streams[stream];
        if (st->start_time != AV_NOPTS_VALUE) pts -= st->start_time;
        return av_rescale_q(pts, TimeBase(), AVRational{1, 1000000});
    }
};

class TFfmpegMovieDecoder final : public IMovieDecoder {
public:
    ~TFfmpegMovieDecoder() override { Close(); }

    bool Open(const std::string& hostPath, std::string& error) override {
        Close();
        av_log_set_level(AV_LOG_QUIET);
        if (!video_.Open(hostPath, AVMEDIA_TYPE_VIDEO, error) || !audio_.Open(hostPath, AVMEDIA_TYPE_AUDIO, error)) {
            Close();
            return false;
        }
        if (video_.stream < 0 && audio_.stream < 0) {
            error = "the file has neither picture nor sound";
            Close();
            return false;
        }
        if (video_.stream >= 0) {
            width_ = video_.codec->width;
            height_ = video_.codec->height;
            // A picture the engine could never hold is refused here rather
            // than allocated.
            if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192 ||
                int64_t{width_} * height_ > int64_t{4096} * 4096) {
                error = "the picture size is out of range";
                Close();
                return false;
            }
        } else {
            video_.Close();
        }
        if (audio_.stream < 0) audio_.Close();
        current_ = av_frame_alloc();
        pending_ = av_frame_alloc();
        audioFrame_ = av_frame_alloc();
        const AVFormatContext* f = video_.format ? video_.format : audio_.format;
        duration_ = f->duration > 0 ? av_rescale_q(f->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, 1000000})
                                    : -1;
        return true;
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    bool HasAudio() const override { return audio_.stream >= 0; }
    int64_t DurationUs() const override { return duration_; }

    bool VideoAt(int64_t us, uint32_t* argb, size_t stride) override {
        if (video_.stream < 0) return false;
        bool advanced = false;
        for (;;) {
            if (!havePending_) {
                if (!video_.Next(pending_)) break;
                havePending_ = true;
                const int64_t t = video_.FrameUs(pending_);
                pendingUs_ = t >= 0 ? t : lastUs_ + 1;
                // The end of this picture, for a file that gives no length.
                int64_t d = pending_->pkt_duration > 0 ? av_rescale_q(pending_->pkt_duration, video_.TimeBase(),
                                                                  AVRational{1, 1000000})
                                                   : 0;
                if (d <= 0 && video_.codec->framerate.num > 0)
                    d = av_rescale_q(1, av_inv_q(video_.codec->framerate), AVRational{1, 1000000});
                end_ = std::max(end_, pendingUs_ + std::max<int64_t>(d, 0));
            }
            // The first picture shows at once; later ones when their time has come.
            if (shownAny_ && pendingUs_ > us) break;
            av_frame_unref(current_);
            av_frame_move_ref(current_, pending_);
            havePending_ = false;
            lastUs_ = pendingUs_;
            shownAny_ = advanced = true;
        }
        if (!advanced) return false;
        return Convert(argb, stride);
    }

    bool VideoEnded() const override { return video_.stream < 0 || (video_.ended && !havePending_); }
    int64_t EndUs() const override { return end_; }

    size_t ReadAudio(int16_t* stereo, size_t frames) override {
        size_t done = 0;
        while (done < frames && audio_.stream >= 0) {
            if (bufferAt_ < bufferFrames_) {
                const size_t n = std::min(frames - done, bufferFrames_ - bufferAt_);
                std::memcpy(stereo + done * 2, buffer_.data() + bufferAt_ * 2, n * 4);
                bufferAt_ += n;
                done += n;
                continue;
            }
            if (!DecodeAudio()) break;
        }
        return done;
    }

    bool AudioEnded() const override { return audio_.stream < 0 || (audio_.ended && bufferAt_ >= bufferFrames_); }

    void Seek(int64_t us) override {
        us = std::max<int64_t>(us, 0);
        if (video_.stream >= 0) {
            video_.SeekTo(us);
            havePending_ = false;
            // The picture shown stays until the decoder reaches the new place.
            shownAny_ = false;
        }
        if (audio_.stream >= 0) {
            audio_.SeekTo(us);
            if (swr_) {
                swr_close(swr_);
                swr_init(swr_);
            }
            bufferAt_ = bufferFrames_ = 0;
            audioSkipUs_ = us;
        }
    }

private:
    void Close() {
        video_.Close();
        audio_.Close();
        av_frame_free(&current_);
        av_frame_free(&pending_);
        av_frame_free(&audioFrame_);
        sws_freeContext(sws_);
        sws_ = nullptr;
        swr_free(&swr_);
        width_ = height_ = 0;
        duration_ = -1;
        end_ = 0;
        lastUs_ = -1;
        havePending_ = shownAny_ = false;
        bufferAt_ = bufferFrames_ = 0;
        audioSkipUs_ = -1;
    }

    bool Convert(uint32_t* argb, size_t stride) {
        const AVFrame* f = current_;
        if (f->width != width_ || f->height != height_) return false;  // a size change mid-file is not shown
        sws_ = sws_getCachedContext(sws_, width_, height_, static_cast<AVPixelFormat>(f->format), width_, height_,
                                    AV_PIX_FMT_RGB32, SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr,
                                    nullptr);
        if (!sws_) return false;
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(argb), nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(stride), 0, 0, 0};
        sws_scale(sws_, f->data, f->linesize, 0, height_, planes, strides);
        // The window shows the picture opaque, whatever alpha the file has.
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
        if (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA))
            for (int32_t y = 0; y < height_; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(argb) + y * stride);
                for (int32_t x = 0; x < width_; ++x) row[x] |= 0xFF000000u;
            }
        return true;
    }

    // Decodes the next sound frame into the buffer; false at the end.
    bool DecodeAudio() {
        bufferAt_ = bufferFrames_ = 0;
        while (audio_.Next(audioFrame_)) {
            // A stream whose format changes midway gets a resampler of the
            // new format: the old one would read planes the frame lacks.
            if (swr_ && (audioFrame_->sample_rate != inRate_ || audioFrame_->format != inFormat_ ||
                         audioFrame_->ch_layout.nb_channels != inChannels_))
                swr_free(&swr_);
            if (!swr_) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kOutRate, &audioFrame_->ch_layout,
                                        static_cast<AVSampleFormat>(audioFrame_->format), audioFrame_->sample_rate, 0,
                                        nullptr) < 0 ||
                    swr_init(swr_) < 0) {
                    swr_free(&swr_);
                    audio_.ended = true;
                    return false;
                }
                inRate_ = audioFrame_->sample_rate;
                inFormat_ = audioFrame_->format;
                inChannels_ = audioFrame_->ch_layout.nb_channels;
            }
            const int64_t startUs = audio_.FrameUs(audioFrame_);
            const int rate = std::max(inRate_, 1);
            const int64_t room = av_rescale_rnd(swr_get_delay(swr_, rate) + audioFrame_->nb_samples, kOutRate, rate,
                                                AV_ROUND_UP);
            // Grows only for a frame longer than any before; the steady state
            // reuses it.
            if (buffer_.size() < static_cast<size_t>(room) * 2) buffer_.resize(static_cast<size_t>(room) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(buffer_.data());
            const int got = swr_convert(swr_, &out, static_cast<int>(room),
                                        const_cast<const uint8_t**>(audioFrame_->extended_data),
                                        audioFrame_->nb_samples);
            av_frame_unref(audioFrame_);
            if (got <= 0) continue;
            bufferFrames_ = static_cast<size_t>(got);
            // After a seek the sound starts at the asked time, not at the
            // packet before it.
            if (audioSkipUs_ >= 0 && startUs >= 0) {
                const int64_t skip = av_rescale(audioSkipUs_ - startUs, kOutRate, 1000000);
                bufferAt_ = static_cast<size_t>(std::clamp<int64_t>(skip, 0, got));
                if (bufferAt_ >= bufferFrames_) continue;
            }
            audioSkipUs_ = -1;
            return true;
        }
        return false;
    }

    TStreamReader video_, audio_;
    AVFrame* current_ = nullptr;  // the picture shown
    AVFrame* pending_ = nullptr;  // decoded, its time not come yet
    AVFrame* audioFrame_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    int inRate_ = 0, inFormat_ = -1, inChannels_ = 0;
    int32_t width_ = 0, height_ = 0;
    int64_t duration_ = -1;
    int64_t end_ = 0;
    int64_t lastUs_ = -1, pendingUs_ = 0;
    bool havePending_ = false, shownAny_ = false;
    std::vector<int16_t> buffer_;
    size_t bufferAt_ = 0, bufferFrames_ = 0;
    int64_t audioSkipUs_ = -1;
};

}  // namespace

std::unique_ptr<IMovieDecoder> NewFfmpegMovieDecoder() { return std::make_unique<TFfmpegMovieDecoder>(); }

}  // namespace vek
