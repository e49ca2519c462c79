#pragma once
// A TCP relay on loopback in front of a server, holding every packet half the round-trip
// time it is given on its way in each direction, so that a benchmark talks to the server as
// a workstation over an office network would. It also counts the round trips it sees: each
// time the client speaks after the server has answered.
//
//     bench::RelevoRetardado relevo(servidor.puerto(), 2);   // 2 ms a round trip
//     "LOCALHOST/" + QString::number(relevo.puerto()) + ":" + fichero
//
// Two threads a connection, one each way: each reads what arrives, stamps it with the time
// it may leave, and sends it on when that time comes, in order; so the delay adds to each
// exchange without limiting how much is in flight.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bench {

class RelevoRetardado {
public:
    RelevoRetardado(int puertoDestino, double milisegundos)
        : destino_(puertoDestino),
          media_(std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double, std::milli>(milisegundos / 2)))
    {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int si = 1;
        ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
        sockaddr_in a = direccion(0);
        socklen_t l = sizeof a;
        if (::bind(escucha_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0 ||
            ::getsockname(escucha_, reinterpret_cast<sockaddr *>(&a), &l) != 0)
            throw std::runtime_error("the relay cannot listen on loopback");
        puerto_ = ntohs(a.sin_port);
        std::thread([this] { acepta(); }).detach();
    }
    // Lives as long as the program: its threads hold it.
    RelevoRetardado(const RelevoRetardado &) = delete;
    RelevoRetardado &operator=(const RelevoRetardado &) = delete;

    int puerto() const { return puerto_; }
    qint64 viajes() const { return viajes_.load(); }

private:
    using Reloj = std::chrono::steady_clock;

    struct Conexion {
        int cliente = -1;
        int servidor = -1;
        std::atomic<bool> respondio{true};  // the server spoke last (so the client's next word is a new trip)
        ~Conexion()  // both directions done
        {
            ::close(cliente);
            ::close(servidor);
        }
    };

    static sockaddr_in direccion(int puerto)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(puerto));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    void acepta()
    {
        for (;;) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0)
                return;
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = direccion(destino_);
            if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(c);
                ::close(s);
                continue;
            }
            const int si = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
            auto conexion = std::make_shared<Conexion>();
            conexion->cliente = c;
            conexion->servidor = s;
            std::thread([this, conexion] { lleva(*conexion, conexion->cliente, conexion->servidor, true); }).detach();
            std::thread([this, conexion] { lleva(*conexion, conexion->servidor, conexion->cliente, false); }).detach();
        }
    }

    // Carries one direction until either end closes.
    void lleva(Conexion &conexion, int desde, int hacia, bool delCliente)
    {
        struct Paquete {
            Reloj::time_point sale;
            std::vector<char> bytes;
        };
        std::deque<Paquete> cola;
        std::vector<char> buf(65536);
        bool abierto = true;
        while (abierto || !cola.empty()) {
            timespec espera{};
            timespec *limite = nullptr;
            if (!cola.empty()) {
                const auto falta = std::max(Reloj::duration::zero(), cola.front().sale - Reloj::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
                espera.tv_sec = ns / 1000000000;
                espera.tv_nsec = ns % 1000000000;
                limite = &espera;
            }
            if (abierto) {
                pollfd p{desde, POLLIN, 0};
                if (::ppoll(&p, 1, limite, nullptr) > 0) {
                    const ssize_t n = ::read(desde, buf.data(), buf.size());
                    if (n <= 0) {
                        abierto = false;
                    } else {
                        if (delCliente) {
                            if (conexion.respondio.exchange(false))
                                viajes_.fetch_add(1);
                        } else {
                            conexion.respondio.store(true);
                        }
                        cola.push_back({Reloj::now() + media_, std::vector<char>(buf.data(), buf.data() + n)});
                    }
                }
            } else if (limite) {
                ::nanosleep(limite, nullptr);
            }
            while (!cola.empty() && cola.front().sale <= Reloj::now()) {
                const std::vector<char> &b = cola.front().bytes;
                for (size_t hecho = 0; hecho < b.size();) {
                    const ssize_t n = ::send(hacia, b.data() + hecho, b.size() - hecho, MSG_NOSIGNAL);
                    if (n <= 0) {
                        cola.clear();
                        abierto = false;
                        break;
                    }
                    hecho += size_t(n);
                }
                if (!cola.empty())
                    cola.pop_front();
            }
        }
        ::shutdown(hacia, SHUT_WR);
        ::shutdown(desde, SHUT_RD);
    }

    int destino_;
    Reloj::duration media_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<qint64> viajes_{0};
};

}  // namespace bench
