// ci: threaded
// The gate simulator as a child process, driven by a script, against the real connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"
#include "tests/support/TempDir.h"

// Checks the gate simulator in two ways: as a spawned program talking to a real GameConnection
// over loopback, and as an in-process GateSim fed script text. The first test writes a script to a
// temporary directory, starts the simulator on it, reads the port from its standard output and
// connects there. It then waits for the events in the order the script produces them and sends one
// packet to trigger a scripted reply.
extern char** environ;
using namespace NetTest;

namespace {
struct Child {
  pid_t pid = -1;
  int out = -1;
  int port = 0;
  // A false return can leave pid and out already set; the destructor then stops the process and
  // closes the pipe.
  bool Spawn(const std::string& script) {
    int p[2];
    if (::pipe(p) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, p[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, p[0]);
    std::string path = GATESIM_PATH;
    const char* argv[] = {path.c_str(), "--quiet", "--script", script.c_str(), nullptr};
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(p[1]);
    out = p[0];
    if (rc != 0) return false;
    // First line: "PORT <n>", within 10 s.
    std::string line;
    // A read may deliver only part of the line, so pieces are joined until a newline arrives.
    // Since the parent has closed its write end, a child that exits early makes read return 0 here
    // instead of blocking.
    while (line.find('\n') == std::string::npos) {
      pollfd pf{out, POLLIN, 0};
      if (::poll(&pf, 1, 10000) != 1) return false;
      char buf[64];
      ssize_t n = ::read(out, buf, sizeof buf);
      if (n <= 0) return false;
      line.append(buf, static_cast<size_t>(n));
    }
    return std::sscanf(line.c_str(), "PORT %d", &port) == 1 && port > 0;
  }
  // The signal must precede waitpid, which would otherwise block for as long as the simulator
  // runs.
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int st;
      ::waitpid(pid, &st, 0);
    }
    if (out >= 0) ::close(out);
  }
};
}  // namespace

TEST(GateSimProcess, AnswersALoginAndSendsScriptedPackets) {
  OvyraEngine::Debug::SetEcho(false);
  OvyraTest::TempDir dir("gatesim");
  std::string script = (dir / "login.txt").string();
  std::ofstream(script) << "# a login exchange\n"
                           "key 4660\n"
                           "notready\n"  // a lone last byte would wait for the next frame
                           "send raw 0a0b0c\n"
                           "split 1 60 131\n"
                           "on raw 01 reply script 0203\n";
  // Declared outside the inner block, so the connection is stopped and destroyed before the
  // simulator is killed.
  Child gate;
  ASSERT_TRUE(gate.Spawn(script));
  {
    GameConnection conn;
    Collector got;
    got.Attach(conn);
    conn.Connect("127.0.0.1", gate.port);
    ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
    ASSERT_TRUE(got.WaitFor(NetworkEvent::ServerNotReady));
    EXPECT_EQ(conn.PacketKey(), 4660);
    auto first = got.WaitFor(NetworkEvent::Packet, 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->raw);
    EXPECT_EQ(Body(first), (GateSimulator::Bytes{0x0a, 0x0b, 0x0c}));

    ByteBuffer login;
    // The leading byte 01 is what the script's "on raw 01" rule matches; the number after it does
    // not prevent the match.
    login.WriteByte(1);
    login.WriteUInt(77);
    conn.SendMessage(login, Clt2GateProtocol::eRawPacket);
    auto reply = got.WaitFor(NetworkEvent::Packet, 1);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->raw);
    EXPECT_EQ(Body(reply), (GateSimulator::Bytes{0x02, 0x03}));
    conn.Stop();
    conn.Wait();
  }
  OvyraEngine::Debug::SetEcho(true);
}

TEST(GateSimProcess, TheExampleScriptIsValid) {
  std::ifstream f(std::string(OVYRA_SOURCE_DIR) + "/tools/gatesim/example.gatesim");
  ASSERT_TRUE(f);
  std::stringstream text;
  text << f.rdbuf();
  GateSimulator::GateSim sim;
  std::string error;
  EXPECT_TRUE(sim.ApplyScript(text.str(), &error)) << error;
  EXPECT_EQ(sim.PacketKey(), 4660);
}

TEST(GateSimProcess, BadScriptLinesAreReported) {
  GateSimulator::GateSim sim;
  std::string error;
  // Covers an unknown command, a key out of range, bytes that are not hex, a reply without its
  // packet, an unknown action and a split without sizes.
  for (const char* bad : {"bogus", "key 70000", "send raw zz", "on raw 01 reply", "on raw 01 shout", "split"}) {
    error.clear();
    EXPECT_FALSE(sim.ApplyScriptLine(bad, &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  EXPECT_TRUE(sim.ApplyScript("# only a comment\n\nkey 7  # trailing\nsend script -\n", &error)) << error;
  EXPECT_EQ(sim.PacketKey(), 7);
}
