// The key store scripts use in place of the Windows registry: keys named by
// paths of "\"-separated components (the first is the root, such as
// HKEY_CURRENT_USER), each key holding named values that are a text or a
// 32-bit integer. Names compare without regard to ASCII letter case, as the
// registry's do; texts are kept as the script gave them (Shift-JIS).
//
// A store belongs to the engine, never to the host: nothing here reaches a
// real registry. It is capped (kMaxValues values, kMaxBytes bytes in its
// file form) so that a script cannot fill the disk or the memory through it.
// A key path is at most kMaxPathBytes. A change is made on a copy, checked against the caps, handed to the
// store's saver (the file driver writes it atomically) and only then kept:
// a refused or unsaved change leaves the store as it was.
//
// The file form (little-endian): the 16-byte magic "VekKeyStore1", the key
// count, then per key its path and value count, per value its name, a kind
// byte (0 text, 1 integer) and the text or the integer. Strings are a
// 32-bit length and the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TKeyValue {
    std::string name;
    bool isInteger = false;
    int32_t integer = 0;
    std::string text;
};

class TKeyStore {
public:
    static constexpr size_t kMaxValues = 4096;
    static constexpr size_t kMaxBytes = 1024 * 1024;
    // A key path longer than this is refused: every key above a key is
    // kept too, so a long path of many short components costs far more
    // than its own bytes.
    static constexpr size_t kMaxPathBytes = 4096;

    // Receives the store's file form after every change; false refuses the
    // change (the store keeps its previous state).
    using TSaver = std::function<bool(const std::string& bytes)>;
    void SetSaver(TSaver saver) { saver_ = std::move(saver); }

    // Replaces the contents with a file form; false (and the store empty)
    // when the bytes are not a valid store within the caps, with the reason
    // in *why.
    bool Load(std::string_view bytes, std::string* why = nullptr);
    std::string Encode() const;

    // A root alone always exists and cannot be deleted.
    bool HasKey(std::string_view path) const;
    // Creates the key and every key above it.
    bool CreateKey(std::string_view path);
    // Deletes the key with every key below it; false when it does not exist.
    bool DeleteKey(std::string_view path);
    // Writes a value, creating its key when needed.
    bool WriteText(std::string_view path, std::string_view name, std::string_view text);
    bool WriteInteger(std::string_view path, std::string_view name, int32_t value);
    std::optional<TKeyValue> Read(std::string_view path, std::string_view name) const;
    bool DeleteValue(std::string_view path, std::string_view name);
    // The names of the keys right below a key, and of its values, in the
    // order they were made.
    std::vector<std::string> SubKeys(std::string_view path) const;
    std::vector<std::string> ValueNames(std::string_view path) const;

    size_t ValueCount() const;

private:
    struct TKey {
        std::string path;  // as first written, normalised
        uint64_t order = 0;
        std::vector<TKeyValue> values;
    };
    using TKeys = std::map<std::string, TKey>;  // by folded path

    bool Write(std::string_view path, TKeyValue value);
    // Checks the caps and saves `next`; on success it becomes the store.
    bool Commit(TKeys next);
    static bool WithinCaps(const TKeys& keys);
    static size_t EncodedSize(const TKeys& keys);
    static std::string EncodeKeys(const TKeys& keys);
    // The key of a normalised path, made with the keys above it when
    // missing; *madeBytes grows by the file form of the keys made.
    static TKey& Make(TKeys& keys, const std::string& path, uint64_t& counter, size_t* madeBytes = nullptr);

    TKeys keys_;
    uint64_t counter_ = 0;
    TSaver saver_;
};

// A key path with its components separated by single "\": empty
// components go, and a "\" that is the second byte of a two-byte character
// separates nothing. "" when no component is left.
std::string NormaliseKeyPath(std::string_view path);

}  // namespace vek
