#pragma once

#include <QByteArray>
#include <optional>

namespace vexa {

// How RTSP media travels: Auto tries TCP (interleaved in the control connection, so no picture
// is smeared by a lost datagram) and falls back to UDP when the server refuses TCP.
enum class RtspTransport { Auto, Tcp, Udp };

// The word stored for a camera ("auto", "tcp", "udp").
QByteArray RtspTransportName(RtspTransport transport);
// The transport of a stored word (any case); nothing for an unknown word.
std::optional<RtspTransport> ParseRtspTransport(const QByteArray& word);

} // namespace vexa
