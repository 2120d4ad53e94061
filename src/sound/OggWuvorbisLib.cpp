// Vorbisfile over memory (see OggWuvorbisLib.h).
#include "sound/OggWuvorbisLib.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace vek {

bool TDecodedPcmBudget::Take(int64_t bytes) {
    int64_t free = free_.load(std::memory_order_relaxed);
    while (bytes <= free)
        if (free_.compare_exchange_weak(free, free - bytes, std::memory_order_relaxed)) return true;
    return false;
}

struct TVorbisFile::Impl {
    OggVorbis_File vf{};
    std::vector<uint8_t> data;
    size_t pos = 0;

    // Kept decoding (see KeepDecoded); `budget` is null when every read
    // decodes. `kept` holds the decoded bytes from the file's start, as far
    // as the reader has gone in order; `readAt` is the reader's position in
    // bytes, which the decoder is only moved to when a read goes past
    // `kept`.
    TDecodedPcmBudget* budget = nullptr;
    int64_t reserved = 0;
    std::vector<char> kept;
    size_t readAt = 0;
    bool decoderAtReader = true;
    bool keptWhole = false;  // the decoder ended right after `kept`

    void StopKeeping() {
        if (budget) budget->Give(reserved);
        budget = nullptr;
        reserved = 0;
        std::vector<char>().swap(kept);
        readAt = 0;
        decoderAtReader = true;
        keptWhole = false;
    }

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
    impl_->StopKeeping();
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

bool TVorbisFile::KeepDecoded(TDecodedPcmBudget& budget) {
    Impl& m = *impl_;
    // Only a file of one logical stream, read from its start: its samples
    // follow one another from 0 to the end, so a position is an offset.
    if (!open_ || m.budget || !Seekable() || ov_streams(&m.vf) != 1 || pcmTotal_ <= 0 || channels_ <= 0 ||
        ov_pcm_tell(&m.vf) != 0)
        return false;
    const int64_t bytes = pcmTotal_ * channels_ * 2;
    if (!budget.Take(bytes)) return false;
    m.budget = &budget;
    m.reserved = bytes;
    m.kept.reserve(static_cast<size_t>(bytes));  // pages are touched as they fill
    m.readAt = 0;
    m.decoderAtReader = true;
    m.keptWhole = false;
    return true;
}

size_t TVorbisFile::KeptBytes() const { return impl_->kept.size(); }

long TVorbisFile::Read(char* out, int bytes) {
    if (!open_) return -1;
    Impl& m = *impl_;
    const size_t frame = static_cast<size_t>(channels_) * 2;
    if (m.budget) {
        const size_t whole = bytes > 0 ? static_cast<size_t>(bytes) / frame * frame : 0;
        if (m.readAt < m.kept.size() && whole > 0) {
            const size_t n = std::min(whole, m.kept.size() - m.readAt);
            std::memcpy(out, m.kept.data() + m.readAt, n);
            m.readAt += n;
            m.decoderAtReader = false;
            return static_cast<long>(n);
        }
        if (m.keptWhole && m.readAt >= m.kept.size()) return 0;
        if (!m.decoderAtReader) {
            if (ov_pcm_seek(&m.vf, static_cast<ogg_int64_t>(m.readAt / frame)) != 0) return -1;
            m.decoderAtReader = true;
        }
    }
    int section = 0;
    const long n = ov_read(&m.vf, out, bytes, 0, 2, 1, &section);
    if (n < 0) return -1;
    if (n > 0) {
        const vorbis_info* info = ov_info(&m.vf, section);
        if (!info || info->channels != channels_ || info->rate != rate_) return -1;
    }
    if (m.budget) {
        const auto got = static_cast<size_t>(n);
        if (m.readAt == m.kept.size()) {
            if (got == 0) m.keptWhole = true;
            else if (static_cast<int64_t>(m.kept.size() + got) <= m.reserved) m.kept.insert(m.kept.end(), out, out + got);
        }
        m.readAt += got;
    }
    return n;
}

bool TVorbisFile::PcmSeek(int64_t sample) {
    if (!Seekable()) return false;
    sample = std::clamp<int64_t>(sample, 0, pcmTotal_);
    Impl& m = *impl_;
    const size_t at = static_cast<size_t>(sample) * static_cast<size_t>(channels_) * 2;
    // Within what is kept the decoder stays where it is until a read needs
    // it; past it, it seeks now, so a seek that fails still says so.
    if (m.budget && at <= m.kept.size()) {
        m.readAt = at;
        m.decoderAtReader = false;
        return true;
    }
    if (ov_pcm_seek(&m.vf, sample) != 0) return false;
    if (m.budget) {
        m.readAt = at;
        m.decoderAtReader = true;
    }
    return true;
}

int64_t TVorbisFile::PcmTell() const {
    if (!open_) return 0;
    if (impl_->budget) return static_cast<int64_t>(impl_->readAt / (static_cast<size_t>(channels_) * 2));
    const ogg_int64_t t = ov_pcm_tell(&impl_->vf);
    return t > 0 ? t : 0;
}

double TVorbisFile::TimeTell() const { return rate_ > 0 ? static_cast<double>(PcmTell()) / rate_ : 0.0; }

}  // namespace vek
