// TCache's list handling and trimming (see uCache.h). The list stays short
// (trimming keeps it near 512 entries), so a linear scan that compares the
// 32-bit key hash before the key is the fastest lookup there is.
#include "storage/uCache.h"

#include <algorithm>

#include "base/Names.h"

namespace vek {

std::string TCacheBase::NormalizeKey(std::string_view name) const { return FoldCase(name); }

int TCacheBase::IndexOf(std::string_view name) const {
    const std::string key = NormalizeKey(name);
    const uint32_t hash = NameHash(key);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].keyHash == hash && items_[i].key == key) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<void> TCacheBase::Acquire(int index) {
    TCacheListObject& e = items_[static_cast<size_t>(index)];
    ++e.useCount;
    ++e.hitCount;
    e.life = kFullLife;
    return e.object;
}

std::shared_ptr<void> TCacheBase::FindObject(std::string_view name, bool acquire, bool refresh) {
    const int i = IndexOf(name);
    if (i < 0) return nullptr;
    TCacheListObject& e = items_[static_cast<size_t>(i)];
    if (refresh) e.life = kFullLife;
    if (acquire || refresh) ++e.hitCount;
    if (acquire) ++e.useCount;
    return e.object;
}

bool TCacheBase::AddObject(std::shared_ptr<void> object, uint64_t size, std::string_view name) {
    if (!object || IndexOf(name) >= 0) return false;
    TCacheListObject e;
    e.key = NormalizeKey(name);
    e.keyHash = NameHash(e.key);
    e.size = size;
    e.object = std::move(object);
    e.useCount = 1;
    e.hitCount = 1;
    items_.push_back(std::move(e));
    Trim(false);
    return true;
}

void TCacheBase::ReleaseObject(const void* object) {
    if (!object) return;
    for (TCacheListObject& e : items_) {
        if (e.object.get() == object) {
            if (e.useCount > 0) --e.useCount;
            Trim(false);
            return;
        }
    }
    // Not ours (never cached, or trimmed while in use): the caller's own
    // reference is all that keeps it, and dropping that frees it.
}

void TCacheBase::SetCapacity(uint64_t bytes) {
    capacity_ = bytes;
    Trim(false);
}

void TCacheBase::Flush() {
    const uint64_t keep = capacity_;
    SetCapacity(0);
    SetCapacity(keep);
}

void TCacheBase::Clear() { items_.clear(); }

void TCacheBase::Trim(bool force) {
    if (items_.empty()) return;
    for (TCacheListObject& e : items_)
        if (e.useCount == 0 && e.life > 0) --e.life;
    std::erase_if(items_, [](const TCacheListObject& e) { return e.useCount == 0 && e.life == 0; });

    uint64_t idleBytes = 0;
    for (const TCacheListObject& e : items_)
        if (e.useCount == 0) idleBytes += e.size;
    if (!force && items_.size() < kMaxEntries && idleBytes <= capacity_) return;

    // Longest-lived first; entries of equal life keep their list order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TCacheListObject& a, const TCacheListObject& b) { return a.life > b.life; });

    for (int round = 0; round < kMaxRemovalsPerTrim && idleBytes > capacity_; ++round) {
        auto it = std::find_if(items_.rbegin(), items_.rend(), [](const TCacheListObject& e) { return e.useCount == 0; });
        if (it == items_.rend()) break;  // every remaining round would find nothing too
        idleBytes -= it->size;
        items_.erase(std::next(it).base());
    }

    if (items_.size() >= kMaxEntries) {
        size_t surplus = items_.size() - kMaxEntries;
        for (auto it = items_.rbegin(); it != items_.rend() && surplus > 0; ++it) {
            if (it->useCount == 0) {
                it->life = 0;
                --surplus;
            }
        }
    }
}

std::shared_ptr<TMemoryStream> TMemoryStreamCache::GetStream(TMemoryStream& stream, std::string_view name) {
    stream.Seek(0);
    return Get(&stream, stream.Size(), name);
}

std::shared_ptr<TMemoryStream> TMemoryStreamCache::Load(TMemoryStream* stream, size_t length, std::string_view) {
    if (!stream) return nullptr;
    const size_t from = stream->Position();
    const size_t n = std::min(length, stream->Size() - from);
    std::vector<uint8_t> copy(stream->Data() + from, stream->Data() + from + n);
    stream->Seek(from + n);
    return std::make_shared<TMemoryStream>(std::move(copy));
}

}  // namespace vek
