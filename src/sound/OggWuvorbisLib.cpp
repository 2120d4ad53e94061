// Vorbisfile over memory (see OggWuvorbisLib.h).
#include "sound/OggWuvorbisLib.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace vek {

struct TVorbisFile::Impl {
    OggVorbis_File vf{};
    std::vector<uint8_t> data;
    size_t pos = 0;

    static size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
        auto* self = static_cast<Impl*>(source);
        if (size == 0) return 0;
        const size_t want = std::min(count, (self->data.size() - self->pos) / size);
        if (want) std::memcpy(ptr, self->data.data() + self->pos, want * size);
        self->pos += want * size;
        return want;
    }
    static int SeekCb(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(source);
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(self->pos);
        else if (whence == SEEK_END) base = static_cast<int64_t>(self->data.size());
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(self->data.size())) return -1;
        self->pos = static_cast<size_t>(target);
        return 0;
    }
    static long TellCb(void* source) { return static_cast<long>(static_cast<Impl*>(source)->pos); }
};

TVorbisFile::TVorbisFile() : impl_(std::make_unique<Impl>()) {}

TVorbisFile::~TVorbisFile() { Close(); }

bool TVorbisFile::Open(std::vector<uint8_t> bytes) {
    Close();
    impl_->data = std::move(bytes);
    impl_->pos = 0;
    // The memory belongs to this object, so close does nothing to it.
    ov_callbacks callbacks{&Impl::ReadCb, &Impl::SeekCb, nullptr, &Impl::TellCb};
    if (ov_open_callbacks(impl_.get(), &impl_->vf, nullptr, 0, callbacks) != 0) {
        std::vector<uint8_t>().swap(impl_->data);
        return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&impl_->vf, -1);
    channels_ = info ? info->channels : 0;
    rate_ = info ? static_cast<int>(info->rate) : 0;
    const ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    pcmTotal_ = total > 0 ? total : 0;
    if (const vorbis_comment* c = ov_comment(&impl_->vf, -1)) {
        if (c->vendor) vendor_ = c->vendor;
        for (int i = 0; i < c->comments; ++i)
            comments_.emplace_back(c->user_comments[i], static_cast<size_t>(std::max(c->comment_lengths[i], 0)));
    }
    return true;
}

void TVorbisFile::Close() {
    if (open_) ov_clear(&impl_->vf);
    open_ = false;
    impl_->data.clear();
    impl_->data.shrink_to_fit();
    impl_->pos = 0;
    channels_ = rate_ = 0;
    pcmTotal_ = 0;
    comments_.clear();
    vendor_.clear();
}

void TVorbisFile::Swap(TVorbisFile& other) noexcept {
    // The decoder's stream callbacks point at its Impl, which does not move.
    std::swap(impl_, other.impl_);
    std::swap(open_, other.open_);
    std::swap(channels_, other.channels_);
    std::swap(rate_, other.rate_);
    std::swap(pcmTotal_, other.pcmTotal_);
    comments_.swap(other.comments_);
    vendor_.swap(other.vendor_);
}

bool TVorbisFile::Seekable() const { return open_ && ov_seekable(&impl_->vf) != 0; }

long TVorbisFile::Read(char* out, int bytes) {
    if (!open_) return -1;
    int section = 0;
    const long n = ov_read(&impl_->vf, out, bytes, 0, 2, 1, &section);
    if (n < 0) return -1;
    if (n > 0) {
        const vorbis_info* info = ov_info(&impl_->vf, section);
        if (!info || info->channels != channels_ || info->rate != rate_) return -1;
    }
    return n;
}

bool TVorbisFile::PcmSeek(int64_t sample) {
    if (!Seekable()) return false;
    sample = std::clamp<int64_t>(sample, 0, pcmTotal_);
    return ov_pcm_seek(&impl_->vf, sample) == 0;
}

int64_t TVorbisFile::PcmTell() const {
    if (!open_) return 0;
    const ogg_int64_t t = ov_pcm_tell(&impl_->vf);
    return t > 0 ? t : 0;
}

double TVorbisFile::TimeTell() const { return rate_ > 0 ? static_cast<double>(PcmTell()) / rate_ : 0.0; }

}  // namespace vek
