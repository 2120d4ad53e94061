// The movie encoder (see MovieEncoder.h). Every encoder and the muxer run
// bit-exact, so a clip made twice is the same file.
#include "platform/ffmpeg/MovieEncoder.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vek {

// Holds every FFmpeg object of one clip. Open fills it, AddPicture and AddSound feed the encoders
// through Drain, and Finish flushes them and then drops the whole State, which frees everything in
// the destructor below.
struct TMovieEncoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // Counters used as pts. nextPicture counts pictures in time base 1/fps, so picture n shows at
    // n/fps seconds. nextSample counts stereo sample frames in 1/44100.
    int64_t nextPicture = 0, nextSample = 0;
    // True only from a successful header write until Finish; AddPicture, AddSound and Finish
    // refuse to work without it.
    bool headerWritten = false;

    ~State() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        sws_freeContext(sws);
        if (format) {
            // avformat_free_context does not close the output file, so it is closed here first.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Moves every packet the encoder has ready into the muxer. EAGAIN (wants more input) and EOF
    // (fully flushed) both count as success; any other encoder or write error returns false.
    bool Drain(AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // The muxer may choose its own stream time base when it writes the header. For
            // example, picture pts 3 at 1/30 becomes 1536 at 1/15360.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

TMovieEncoder::TMovieEncoder() = default;
TMovieEncoder::~TMovieEncoder() = default;

namespace {

// The first format of the encoder's list among those we prefer, RGB first so
// that a lossless encoder keeps every pixel.
AVPixelFormat PickFormat(const AVCodec* codec) {
    const AVPixelFormat preferred[] = {AV_PIX_FMT_RGB32, AV_PIX_FMT_BGR0, AV_PIX_FMT_0RGB32, AV_PIX_FMT_GBRP,
                                       AV_PIX_FMT_YUV420P};
    // An encoder that lists no formats is given YUV420P.
    if (!codec->pix_fmts) return AV_PIX_FMT_YUV420P;
    for (AVPixelFormat want : preferred)
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == want) return want;
    // None of the preferred formats is offered, so the encoder's own first format is taken.
    return codec->pix_fmts[0];
}

}  // namespace

bool TMovieEncoder::Open(const std::string& path, const TMovieEncodeOptions& o, std::string& error) {
    s_ = std::make_unique<State>();
    State& s = *s_;
    av_log_set_level(AV_LOG_ERROR);
    // The container is chosen from the path's extension.
    if (avformat_alloc_output_context2(&s.format, nullptr, nullptr, path.c_str()) < 0 || !s.format) {
        error = "no container for " + path;
        return false;
    }
    s.format->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* vc = avcodec_find_encoder_by_name(o.videoCodec.c_str());
    if (!vc) {
        error = "no " + o.videoCodec + " encoder in this FFmpeg";
        return false;
    }
    s.video = avcodec_alloc_context3(vc);
    s.video->width = o.width;
    s.video->height = o.height;
    s.video->time_base = AVRational{1, o.fps};
    s.video->framerate = AVRational{o.fps, 1};
    s.video->pix_fmt = PickFormat(vc);
    // A key picture at least every 12 pictures; one thread, so the packets come out in a fixed
    // order.
    s.video->gop_size = 12;
    s.video->thread_count = 1;
    s.video->flags |= AV_CODEC_FLAG_BITEXACT;
    if (o.bitRate > 0) s.video->bit_rate = o.bitRate;
    // Containers with a global header need the codec setup in the stream itself; the flag must be
    // set before avcodec_open2.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s.video, vc, nullptr) < 0) {
        error = "the " + o.videoCodec + " encoder does not open";
        return false;
    }
    s.videoStream = avformat_new_stream(s.format, nullptr);
    // Copied after opening, so the stream gets the extradata the encoder made.
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    s.videoStream->time_base = s.video->time_base;

    if (o.withSound) {
        // Sound is stored uncompressed, in exactly the form AddSound receives it: 16-bit stereo at
        // 44100 Hz.
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        s.audio = avcodec_alloc_context3(ac);
        s.audio->sample_rate = 44100;
        s.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&s.audio->ch_layout, &stereo);
        s.audio->time_base = AVRational{1, 44100};
        s.audio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(s.audio, ac, nullptr) < 0) {
            error = "the PCM encoder does not open";
            return false;
        }
        s.audioStream = avformat_new_stream(s.format, nullptr);
        avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
        s.audioStream->time_base = s.audio->time_base;
        s.sound = av_frame_alloc();
    }
    if (avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    if (avformat_write_header(s.format, nullptr) < 0) {
        error = "the container header does not write";
        return false;
    }
    s.headerWritten = true;
    s.picture = av_frame_alloc();
    s.picture->format = s.video->pix_fmt;
    s.picture->width = o.width;
    s.picture->height = o.height;
    s.packet = av_packet_alloc();
    // The picture buffer is made once here and reused for every AddPicture.
    if (av_frame_get_buffer(s.picture, 0) < 0) {
        error = "out of memory";
        return false;
    }
    // Converts the caller's RGB32 pictures to the encoder's format at the same size, with point
    // sampling and bit-exact flags.
    s.sws = sws_getContext(o.width, o.height, AV_PIX_FMT_RGB32, o.width, o.height, s.video->pix_fmt,
                           SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    return s.sws != nullptr;
}

bool TMovieEncoder::AddPicture(const uint32_t* argb, size_t stride) {
    if (!s_ || !s_->headerWritten) return false;
    State& s = *s_;
    // If the encoder still holds the last picture, this gives a fresh buffer instead of
    // overwriting the one in use.
    if (av_frame_make_writable(s.picture) < 0) return false;
    const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(argb), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    sws_scale(s.sws, planes, strides, 0, s.video->height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.nextPicture++;
    return avcodec_send_frame(s.video, s.picture) >= 0 && s.Drain(s.video, s.videoStream);
}

bool TMovieEncoder::AddSound(const int16_t* stereo, size_t frames) {
    if (!s_ || !s_->headerWritten || !s_->audio) return false;
    State& s = *s_;
    while (frames > 0) {
        // Sent in pieces of at most 1024 sample frames. For example, 2500 frames go as 1024, 1024
        // and 452, with pts 0, 1024 and 2048.
        const int n = static_cast<int>(std::min<size_t>(frames, 1024));
        av_frame_unref(s.sound);
        s.sound->format = AV_SAMPLE_FMT_S16;
        s.sound->sample_rate = 44100;
        AVChannelLayout stereoLayout = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&s.sound->ch_layout, &stereoLayout);
        s.sound->nb_samples = n;
        if (av_frame_get_buffer(s.sound, 0) < 0) return false;
        // The input is interleaved: n sample frames are n times 2 values.
        std::copy_n(stereo, static_cast<size_t>(n) * 2, reinterpret_cast<int16_t*>(s.sound->data[0]));
        s.sound->pts = s.nextSample;
        s.nextSample += n;
        if (avcodec_send_frame(s.audio, s.sound) < 0 || !s.Drain(s.audio, s.audioStream)) return false;
        stereo += static_cast<size_t>(n) * 2;
        frames -= static_cast<size_t>(n);
    }
    return true;
}

bool TMovieEncoder::Finish(std::string& error) {
    if (!s_ || !s_->headerWritten) {
        error = "nothing was opened";
        return false;
    }
    State& s = *s_;
    // A null frame puts the encoder into flushing, and Drain then collects the packets it held
    // back.
    avcodec_send_frame(s.video, nullptr);
    bool ok = s.Drain(s.video, s.videoStream);
    if (s.audio) {
        avcodec_send_frame(s.audio, nullptr);
        // Each step runs even after an earlier failure, so the trailer is still written; ok keeps
        // any failure.
        ok = s.Drain(s.audio, s.audioStream) && ok;
    }
    ok = av_write_trailer(s.format) == 0 && ok;
    s.headerWritten = false;
    if (!ok) error = "the movie does not write";
    // Closes the file and frees all state; another clip needs a new Open.
    s_.reset();
    return ok;
}

std::string TMovieEncoder::PixelFormat() const {
    // Empty when no encoder is open, which includes after Finish.
    if (!s_ || !s_->video) return {};
    const char* name = av_get_pix_fmt_name(s_->video->pix_fmt);
    return name ? name : "";
}

}  // namespace vek
