/*
 * Converts between text, the system's sockaddr structures and SocketAddress values, each holding
 * one IPv4 or IPv6 address with a port, and turns a host name into a list of such values. fromText
 * and fromSockaddr are the two ways a value is made: they fill m_storage and set m_size to the
 * size of that family's structure. port(), withPort(), toString() and == read family() to know
 * which structure m_storage holds. resolveHost passes getaddrinfo's results through fromSockaddr
 * with their ports set to 0, and RigClient adds its own port with withPort before each attempt.
 */
#include "SocketAddress.h"

#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

std::optional<SocketAddress> SocketAddress::fromText(const QString& text, quint16 port)
{
    // inet_pton takes exactly the plain forms: no blanks, no zone, no leading zeros in IPv4,
    // no shortened IPv4 ("1.2.3").
    const QByteArray bytes = text.toLatin1();
    // The round trip through Latin-1 rejects any character outside Latin-1, which toLatin1 would
    // have replaced. A NUL byte would end the C string early, so inet_pton would check only the
    // part before it.
    if (QString::fromLatin1(bytes) != text || bytes.contains('\0'))
        return std::nullopt;
    SocketAddress address;
    // A colon marks IPv6. "[::1]" with brackets fails inet_pton, so the caller strips the brackets
    // first, as RigClient's constructor does.
    if (!bytes.contains(':')) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address.m_storage);
        if (inet_pton(AF_INET, bytes.constData(), &v4->sin_addr) != 1)
            return std::nullopt;
        v4->sin_family = AF_INET;
        address.m_size = sizeof(sockaddr_in);
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.m_storage);
        if (inet_pton(AF_INET6, bytes.constData(), &v6->sin6_addr) != 1)
            return std::nullopt;
        v6->sin6_family = AF_INET6;
        address.m_size = sizeof(sockaddr_in6);
    }
    // The port is set last, stored in network byte order by withPort.
    return address.withPort(port);
}

std::optional<SocketAddress> SocketAddress::fromSockaddr(const sockaddr* address, socklen_t size)
{
    if (!address)
        return std::nullopt;
    SocketAddress result;
    // The size check keeps memcpy within the caller's buffer; any other family, or a structure
    // that is too short, gives nullopt.
    if (address->sa_family == AF_INET && size >= socklen_t(sizeof(sockaddr_in)))
        result.m_size = sizeof(sockaddr_in);
    else if (address->sa_family == AF_INET6 && size >= socklen_t(sizeof(sockaddr_in6)))
        result.m_size = sizeof(sockaddr_in6);
    else
        return std::nullopt;
    std::memcpy(&result.m_storage, address, result.m_size);
    return result;
}

quint16 SocketAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    // 0 for a value of neither family.
    return 0;
}

SocketAddress SocketAddress::withPort(quint16 port) const
{
    SocketAddress result = *this;
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&result.m_storage)->sin_port = htons(port);
    else if (family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&result.m_storage)->sin6_port = htons(port);
    return result;
}

QString SocketAddress::toString() const
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (family() == AF_INET)
        bytes = &reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_addr;
    else if (family() == AF_INET6)
        bytes = &reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr;
    // When inet_ntop fails, the result is an empty string.
    if (!bytes || !inet_ntop(family(), bytes, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

bool SocketAddress::operator==(const SocketAddress& other) const
{
    if (family() != other.family() || port() != other.port())
        return false;
    if (family() == AF_INET) {
        return reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(&other.m_storage)->sin_addr.s_addr;
    }
    if (family() == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&m_storage);
        const auto* b = reinterpret_cast<const sockaddr_in6*>(&other.m_storage);
        // The scope id is compared too, so one link-local address on two interfaces counts as two
        // addresses.
        return std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0 &&
               a->sin6_scope_id == b->sin6_scope_id;
    }
    return m_size == other.m_size;
}

QList<SocketAddress> resolveHost(const QString& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Any failure, whether the name is unknown or no name server answers, gives an empty list,
    // which hostLookedUp reports as not found.
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return {};
    QList<SocketAddress> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const std::optional<SocketAddress> address =
            SocketAddress::fromSockaddr(entry->ai_addr, entry->ai_addrlen);
        if (address && !addresses.contains(address->withPort(0)))
            addresses << address->withPort(0);
    }
    freeaddrinfo(found);
    return addresses;
}
