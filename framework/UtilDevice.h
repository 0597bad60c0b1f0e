#pragma once
// Pieces of the device utilities that work on data given to them (kept apart for tests).
#include <cstdint>
#include <string>
#include <vector>

namespace OvyraExtend::UtilDetail {

struct NetInterface {
  std::string name;
  std::vector<uint8_t> address;  // hardware address; empty when it has none
};

// The interfaces of this machine in system order; throws when they cannot be listed.
std::vector<NetInterface> ListInterfaces();
// The first interface with a hardware address; empty when there is none.
std::string PickPhysicalAddress(const std::vector<NetInterface>& list);
// Upper-case hex without separators; all-zero addresses (loopback) read as none.
std::string PhysicalAddressText(const std::vector<uint8_t>& address);
// Nearest whole second of a Unix time in milliseconds, ties to the even second.
int64_t RoundSecondsHalfEven(int64_t unixMs);

}  // namespace OvyraExtend::UtilDetail
