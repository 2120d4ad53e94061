// TCache: the reference-counted, budgeted cache behind the image, wave,
// animation and file memory caches.
//
// Entries are kept in a list, looked up by a key hash and then the exact key.
// Each has a use count (users holding the object) and a life that starts at
// 4096 and drops by one at every trim while the entry is idle; idle entries
// die when their life runs out or when the idle bytes exceed `Capacity`.
//
// Objects are handed out as shared pointers. The cache's list holds one
// reference, each user another, so an object the cache trims stays valid for
// whoever still holds it, and releasing an object the cache does not know
// (never cached, or already trimmed) only drops that reference: nothing can
// be freed twice or used after it was freed. `Release` still matters: the use
// count decides which entries are idle and may be trimmed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemoryStream.h"

namespace vek {

class TCacheBase {
public:
    static constexpr int kFullLife = 4096;
    static constexpr size_t kMaxEntries = 512;
    static constexpr int kMaxRemovalsPerTrim = 256;

    struct TCacheListObject {
        std::string key;
        uint32_t keyHash = 0;
        uint64_t size = 0;
        std::shared_ptr<void> object;
        int useCount = 0;
        int hitCount = 0;
        int life = kFullLife;
    };

    TCacheBase() = default;
    virtual ~TCacheBase() = default;
    TCacheBase(const TCacheBase&) = delete;
    TCacheBase& operator=(const TCacheBase&) = delete;

    uint64_t Capacity() const { return capacity_; }
    void SetCapacity(uint64_t bytes);
    // Frees every idle entry (capacity to 0 and back).
    void Flush();
    // Forgets every entry; objects still held by users stay valid for them.
    void Clear();
    void Trim(bool force);

    size_t Count() const { return items_.size(); }
    uint64_t AccessCount() const { return accessCount_; }
    const std::vector<TCacheListObject>& Items() const { return items_; }

protected:
    // How a name becomes a key; FoldCase by default (all of the engine's
    // caches key on it).
    virtual std::string NormalizeKey(std::string_view name) const;

    int IndexOf(std::string_view name) const;
    std::shared_ptr<void> FindObject(std::string_view name, bool acquire, bool refresh);
    bool AddObject(std::shared_ptr<void> object, uint64_t size, std::string_view name);
    void ReleaseObject(const void* object);
    // A hit of Get: counted as a use and a hit, life renewed.
    std::shared_ptr<void> Acquire(int index);

    uint64_t accessCount_ = 0;

private:
    std::vector<TCacheListObject> items_;
    uint64_t capacity_ = 0;
};

template <typename T>
class TCache : public TCacheBase {
public:
    // The cached object for `name`, loading `length` bytes of `stream` on a
    // miss. On a hit the stream is moved past those bytes as if read.
    std::shared_ptr<T> Get(TMemoryStream* stream, size_t length, std::string_view name) {
        ++accessCount_;
        const int i = IndexOf(name);
        if (i >= 0) {
            if (stream) stream->Seek(stream->Position() + length);
            return std::static_pointer_cast<T>(Acquire(i));
        }
        std::shared_ptr<T> object = Load(stream, length, name);
        if (object) Add(object, name);
        return object;
    }

    // Looks a name up without loading. `refresh` renews its life, `acquire`
    // counts a new user (who must Release it).
    std::shared_ptr<T> Find(std::string_view name, bool acquire, bool refresh) {
        return std::static_pointer_cast<T>(FindObject(name, acquire, refresh));
    }

    // Inserts an object the caller loaded, held by the caller (use count 1).
    // False, and nothing taken, when the name is cached already.
    bool Add(std::shared_ptr<T> object, std::string_view name) {
        const uint64_t size = SizeOf(*object);
        return AddObject(std::move(object), size, name);
    }

    void Release(const T* object) { ReleaseObject(object); }
    void Release(const std::shared_ptr<T>& object) { ReleaseObject(object.get()); }

protected:
    virtual std::shared_ptr<T> Load(TMemoryStream* stream, size_t length, std::string_view name) = 0;
    virtual uint64_t SizeOf(const T& object) const = 0;
};

// A cache of memory streams: Load copies the source bytes.
class TMemoryStreamCache : public TCache<TMemoryStream> {
public:
    // Rewinds `stream` and gets it whole under `name`.
    std::shared_ptr<TMemoryStream> GetStream(TMemoryStream& stream, std::string_view name);

protected:
    std::shared_ptr<TMemoryStream> Load(TMemoryStream* stream, size_t length, std::string_view name) override;
    uint64_t SizeOf(const TMemoryStream& object) const override { return object.Size(); }
};

// Copies of small files read from packs, keyed by the folded name.
class TFileMemoryCache : public TMemoryStreamCache {};

}  // namespace vek
