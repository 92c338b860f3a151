// Serial ports "COMn" and "COMn:baud": the BIOS port table decides which
// port a slot reaches, DOS_COMn names the host device of each port. A tty is
// set to the baud rate, 8 data bits, no parity, 1 stop bit, no flow control;
// anything else (a file, a FIFO) is simply written.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/bios.h"
#include "dos/dosio.h"
#include "dos/openfile.h"

namespace dos {
namespace {

constexpr uint16_t IOBADBAUD = 106;   // invalid numeric format

// The I/O ports of COM1 ... COM4 as the BIOS lists them at start-up.
constexpr uint16_t PORTS[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

struct Baud {
  unsigned rate;
  speed_t speed;
};
constexpr Baud BAUDS[] = {{110, B110},     {150, B150},     {300, B300},     {600, B600},
                          {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                          {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// The termios speed of "baud", B0 when the rate is unknown.
speed_t speedOf(std::string_view baud) {
  unsigned rate = 0;
  const auto [end, ec] = std::from_chars(baud.data(), baud.data() + baud.size(), rate);
  if (ec != std::errc() || end != baud.data() + baud.size()) return B0;
  for (const Baud& b : BAUDS)
    if (b.rate == rate) return b.speed;
  return B0;
}

// The port number (1-4) whose device the BIOS slot of COMn reaches, 0 when
// the slot holds no known port. Before a back-end has filled the BIOS data
// area (equipment word 0) every slot holds its own port.
int portOfSlot(int slot) {
  if (MEMW(BIOSDATASEG, 0x10) == 0) return slot;
  const uint16_t port = MEMW(BIOSDATASEG, uint16_t((slot - 1) * 2));
  for (int i = 0; i < 4; ++i)
    if (PORTS[i] == port) return i + 1;
  return 0;
}

std::string deviceOfPort(int port) {
  const std::string var = "DOS_COM" + std::to_string(port);
  const char* v = std::getenv(var.c_str());
  if (v && *v) return v;
  return "/dev/ttyS" + std::to_string(port - 1);
}

// Raw 8N1 at the speed (B0 keeps the current one), no flow control, modem
// lines ignored so that writing never waits for carrier.
bool setLine(int fd, speed_t speed) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (speed != B0) {
    cfsetospeed(&t, speed);
    cfsetispeed(&t, speed);
  }
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

void failOpen(int err) {
  if (err == EACCES || err == EPERM) ioFail(5);
  else criticalError(CRITNOTREADY);
}

}  // namespace

bool openSerial(std::string_view name, OpenFile& f) {
  name = name.substr(0, name.find_last_not_of(' ') + 1);  // blanks DOS ignores
  const int slot = name[3] - '0';
  speed_t speed = B0;
  if (name.size() > 4) {
    speed = speedOf(name.substr(5));
    if (speed == B0) {
      ioFail(IOBADBAUD);
      return false;
    }
  }
  const int port = portOfSlot(slot);
  if (port == 0) {
    criticalError(CRITNOTREADY);
    return false;
  }
  const std::string device = deviceOfPort(port);
  struct stat st;
  if (stat(device.c_str(), &st) != 0) {
    failOpen(errno);
    return false;
  }
  // Opened without waiting: a FIFO with no reader or a modem without carrier
  // must not hang the program.
  const bool character = S_ISCHR(st.st_mode);
  // A FIFO whose reader goes away must not kill us with SIGPIPE: the write
  // then fails with EPIPE and reports a device write fault.
  if (S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
  const int flags = character ? O_RDWR : O_WRONLY | O_APPEND;
  f.fd = open(device.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (f.fd < 0) {
    failOpen(errno);
    return false;
  }
  if (character && isatty(f.fd) && !setLine(f.fd, speed)) {
    failOpen(errno);
    return false;
  }
  fcntl(f.fd, F_SETFL, fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  f.input = character;
  return true;
}

}  // namespace dos
