#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

#include <sys/socket.h>

// An IPv4 or IPv6 address with a port, as the socket calls take it. The client of rigctld keeps
// the addresses a name stands for in it, and tests hand it the addresses of their own lookups.
class SocketAddress {
public:
    SocketAddress() = default;

    // A literal IPv4 address ("127.0.0.1", four decimal numbers without leading zeros) or IPv6
    // address ("::1", without brackets or zone); nullopt for anything else, host names included.
    static std::optional<SocketAddress> fromText(const QString& text, quint16 port = 0);
    // An address as the socket calls give it; nullopt for a family other than IPv4 and IPv6.
    static std::optional<SocketAddress> fromSockaddr(const sockaddr* address, socklen_t size);

    bool isIpv6() const { return family() == AF_INET6; }
    int family() const { return m_storage.ss_family; }
    quint16 port() const;
    SocketAddress withPort(quint16 port) const;

    // The address without the port, as written: "127.0.0.1", "::1".
    QString toString() const;

    const sockaddr* data() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t size() const { return m_size; }

    // Address and port alike.
    bool operator==(const SocketAddress& other) const;
    bool operator!=(const SocketAddress& other) const { return !(*this == other); }

private:
    sockaddr_storage m_storage{};
    socklen_t m_size = 0;
};

// The addresses `host` stands for, from the system's resolver (port 0), in the order the resolver
// gave them and without repeats; empty when the name is not found. Blocks while the resolver
// works: call it off the event loop's thread.
QList<SocketAddress> resolveHost(const QString& host);
