#pragma once
// The network manager lives with the networking code.
#include "net/NetworkManager.h"
