#pragma once
// While it lives, no file of this process may grow past `bytes`: writes beyond fail as on a
// full disk (SIGXFSZ ignored), so a test can see what an output does when its write fails.
#include <csignal>
#include <sys/resource.h>

namespace prueba {

class LimiteFichero {
public:
    explicit LimiteFichero(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit ahora = antes_;
        ahora.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &ahora);
    }
    ~LimiteFichero()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteFichero(const LimiteFichero &) = delete;
    LimiteFichero &operator=(const LimiteFichero &) = delete;

private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
};

}  // namespace prueba
