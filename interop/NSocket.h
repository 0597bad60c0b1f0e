#pragma once
// The managed face of the native TCP socket. One handle per connection object,
// reused across reconnects; all calls come from the owning thread.
#include <cstdint>
#include <span>
#include <string>

namespace OvyraExtend {

class NSocket {
 public:
  static constexpr intptr_t INVALID_SOCKET = -1;
  static constexpr int32_t SOCKET_ERROR = -1;
  static constexpr int32_t SOCKET_ERROR_AGAIN = -2;
  static constexpr int32_t DefaultConnectTimeoutMs = 10000;

  NSocket();
  ~NSocket();
  NSocket(const NSocket&) = delete;
  NSocket& operator=(const NSocket&) = delete;

  // Blocks (in blocking mode) until connected, refused or the time-out passed.
  int32_t Connect(const std::string& host, int32_t port);
  void SetIsNonBlocking(bool on);
  bool IsConnected() const;
  // The caller decides how long a connect may take; 0 or less means the default.
  void SetConnectTimeoutMs(int32_t ms);
  // Move up to len bytes at offset of buf: the byte count, 0 when the peer has closed,
  // SOCKET_ERROR, or SOCKET_ERROR_AGAIN. A range outside buf is SOCKET_ERROR.
  int32_t Recv(std::span<uint8_t> buf, int32_t offset, int32_t len, int32_t flags);
  int32_t Send(std::span<const uint8_t> buf, int32_t offset, int32_t len, int32_t flags);
  // The handle stays usable for a later Connect.
  void Close();
  void Destroy();

 private:
  void* m_Socket = nullptr;
};

}  // namespace OvyraExtend
