// Loading the movie decoder module (see MovieDecoderModule.h).
#include "platform/posix/MovieDecoderModule.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <system_error>

#include "platform/posix/SharedLibrary.h"

namespace vek {
namespace {

using NewDecoderFn = IMovieDecoder* (*)();
using RevisionFn = int (*)();

struct TLoaded {
    NewDecoderFn make = nullptr;
    std::string error;
};

// The loaded module, kept for the whole run: decoders made by it may live
// until the program's end, and unloading it buys nothing. Set once by the
// one loading, before its future is ready.
SharedLibrary* gModule = nullptr;

std::string ModulePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return kMovieModuleFile;  // the loader's own search then
    return (exe.parent_path() / kMovieModuleFile).string();
}

TLoaded Load() {
    TLoaded loaded;
    auto library = std::make_unique<SharedLibrary>();
    const std::string path = ModulePath();
    if (!library->Open(path)) {
        loaded.error = "the movie decoder module does not load: " + library->Error();
        return loaded;
    }
    const auto revision = reinterpret_cast<RevisionFn>(library->Symbol(kMovieModuleRevisionEntry));
    const auto make = reinterpret_cast<NewDecoderFn>(library->Symbol(kMovieModuleEntry));
    if (!revision || !make || revision() != kMovieModuleRevision) {
        loaded.error = path + " is not the movie decoder module of this program (rebuild both)";
        return loaded;
    }
    gModule = library.release();
    loaded.make = make;
    return loaded;
}

// One loading per process, started by the preload or by the first decoder.
std::mutex gLock;
std::shared_future<TLoaded> gLoading;  // guarded by gLock until valid, then read-only

std::shared_future<TLoaded> Loading(bool async) {
    std::lock_guard<std::mutex> guard(gLock);
    if (!gLoading.valid())
        gLoading = std::async(async ? std::launch::async : std::launch::deferred, Load).share();
    return gLoading;
}

const TLoaded& Loaded() {
    static const TLoaded& loaded = []() -> const TLoaded& {
        const TLoaded& l = Loading(false).get();
        if (!l.error.empty()) std::fprintf(stderr, "vek: movies cannot play: %s\n", l.error.c_str());
        return l;
    }();
    return loaded;
}

}  // namespace

void PreloadMovieDecoderModule() { (void)Loading(true); }

std::unique_ptr<IMovieDecoder> NewModuleMovieDecoder() {
    const TLoaded& loaded = Loaded();
    return loaded.make ? std::unique_ptr<IMovieDecoder>(loaded.make()) : nullptr;
}

std::string MovieDecoderModuleError() { return Loaded().error; }

}  // namespace vek
