/*
 * Wraps one native socket handle, created with the object and freed by Destroy, after which
 * Connect, Recv and Send give SOCKET_ERROR and the setters do nothing.
 */
#include "interop/NSocket.h"

#include "native/sock/Sock.h"

namespace OvyraExtend {
namespace {
bool InRange(size_t size, int32_t offset, int32_t len) {
  // Both values are known to be non-negative by the time they are cast, so the sum cannot wrap.
  // With size 10, offset 6 and len 4 pass, while len 5 fails.
  return offset >= 0 && len >= 0 && static_cast<size_t>(offset) + static_cast<size_t>(len) <= size;
}
}  // namespace

NSocket::NSocket() : m_Socket(SOCK_Create()) {}
NSocket::~NSocket() { Destroy(); }

int32_t NSocket::Connect(const std::string& host, int32_t port) {
  return m_Socket ? SOCK_Connect(m_Socket, host.c_str(), port) : SOCKET_ERROR;
}

void NSocket::SetIsNonBlocking(bool on) {
  if (m_Socket) SOCK_SetNonBlocking(m_Socket, on ? 1 : 0);
}

bool NSocket::IsConnected() const { return m_Socket && SOCK_GetConnected(m_Socket) != 0; }

void NSocket::SetConnectTimeoutMs(int32_t ms) {
  if (m_Socket) SOCK_SetConnectTimeout(m_Socket, ms);
}

int32_t NSocket::Recv(std::span<uint8_t> buf, int32_t offset, int32_t len, int32_t flags) {
  if (!m_Socket || !InRange(buf.size(), offset, len)) return SOCKET_ERROR;
  return SOCK_Receive(m_Socket, buf.data(), offset, len, flags);
}

int32_t NSocket::Send(std::span<const uint8_t> buf, int32_t offset, int32_t len, int32_t flags) {
  if (!m_Socket || !InRange(buf.size(), offset, len)) return SOCKET_ERROR;
  return SOCK_Send(m_Socket, buf.data(), offset, len, flags);
}

void NSocket::Close() {
  if (m_Socket) SOCK_Close(m_Socket);
}

void NSocket::Destroy() {
  Close();
  if (m_Socket) {
    SOCK_Free(m_Socket);
    // A null handle makes a repeated Destroy, such as the destructor's after an explicit one, do
    // nothing.
    m_Socket = nullptr;
  }
}

}  // namespace OvyraExtend
