// rw_bench_first_paint.so, preloaded (LD_PRELOAD) into `raidwiz --ui qt create`: the first event
// loop the Qt front end starts (the wizard window's) gets the first-paint filter, so the process
// ends right after the wizard's first page is on the screen. Nothing of raidwiz changes: the
// module only stands in front of QEventLoop::exec and calls the real one.
//
// The preload reaches raidwiz too, which links no Qt and hands the run to raidwiz-qt with exec,
// so this module links no Qt library itself (it would load Qt into raidwiz and put that into
// the figure): it defines the member function by its mangled name and opens the part that
// needs Qt, rw_bench_first_paint_qt.so beside it, only when a Qt event loop starts.
#include <dlfcn.h>
#include <string>

namespace {

constexpr const char* kExec = "_ZN10QEventLoop4execE6QFlagsINS_17ProcessEventsFlagEE";

// The folder of this module.
std::string ownFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void quitAfterFirstPaint() {
    const std::string helper = ownFolder() + "/rw_bench_first_paint_qt.so";
    void* handle = ::dlopen(helper.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    using Quit = void (*)();
    if (auto quit = reinterpret_cast<Quit>(::dlsym(handle, "rwBenchQuitAfterFirstPaint")))
        quit();
}

} // namespace

// int QEventLoop::exec(QEventLoop::ProcessEventsFlags): the flags are a QFlags, one int passed
// by value.
extern "C" __attribute__((visibility("default"))) int
rwBenchEventLoopExec(void* loop,
                     int flags) __asm__("_ZN10QEventLoop4execE6QFlagsINS_17ProcessEventsFlagEE");

extern "C" int rwBenchEventLoopExec(void* loop, int flags) {
    using Exec = int (*)(void*, int);
    static const auto real = reinterpret_cast<Exec>(::dlsym(RTLD_NEXT, kExec));
    static const bool armed = (quitAfterFirstPaint(), true);
    (void)armed;
    return real(loop, flags);
}
