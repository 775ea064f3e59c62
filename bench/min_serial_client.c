/* The reference serial client: status reads (command 1) on a pty or a serial
 * device, done as plainly as the protocol allows: the address byte with MARK
 * parity, up to 20 ms for its echo, the rest with SPACE, then the two reply
 * bytes. Usage: min_serial_client DEVICE COUNT [ADDRESS]
 * Prints the figures of the loop, as min_client does. */
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static double now_us(clockid_t id) {
  struct timespec t;
  clock_gettime(id, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int set_parity(int fd, struct termios* t, int mark) {
  t->c_cflag |= PARENB | CMSPAR;
  if (mark) t->c_cflag |= PARODD;
  else t->c_cflag &= ~(tcflag_t)PARODD;
  tcsetattr(fd, TCSANOW, t); /* a pty keeps no parity bit and may say so; the bytes still pass */
  return 0;
}

/* One byte within ms, or -1. */
static int read_byte(int fd, int ms) {
  unsigned char b;
  struct pollfd p = {fd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return -1;
  return read(fd, &b, 1) == 1 ? b : -1;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: min_serial_client DEVICE COUNT [ADDRESS]\n");
    return 2;
  }
  const int count = atoi(argv[2]);
  const unsigned char addr = (unsigned char)(argc > 3 ? strtol(argv[3], NULL, 16) : 3);
  const int fd = open(argv[1], O_RDWR | O_NOCTTY);
  struct termios t;
  if (fd < 0 || tcgetattr(fd, &t) != 0) {
    perror("min_serial_client");
    return 1;
  }
  cfmakeraw(&t);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag |= IGNPAR;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  const unsigned char rest[] = {2, 1, (unsigned char)(addr ^ 2 ^ 1)}; /* L, command, checksum */
  int ok = 0;
  const double t0 = now_us(CLOCK_MONOTONIC), c0 = now_us(CLOCK_PROCESS_CPUTIME_ID);
  for (int k = 0; k < count; ++k) {
    set_parity(fd, &t, 1);
    tcflush(fd, TCIOFLUSH);
    if (write(fd, &addr, 1) != 1) return 1;
    const int echo = read_byte(fd, 20) >= 0;
    tcdrain(fd);
    set_parity(fd, &t, 0);
    if (write(fd, rest, sizeof rest) != (ssize_t)sizeof rest) return 1;
    if (echo)
      for (size_t i = 0; i < sizeof rest; ++i) (void)read_byte(fd, 20);
    const int s = read_byte(fd, 20), x = read_byte(fd, 20);
    ok += s >= 0 && x >= 0 && (s ^ x) == 0;
  }
  const double wall = now_us(CLOCK_MONOTONIC) - t0, cpu = now_us(CLOCK_PROCESS_CPUTIME_ID) - c0;
  printf("exchanges %d ok %d wall_us %.3f cpu_us %.3f\n", count, ok, wall / count, cpu / count);
  close(fd);
  return ok == count ? 0 : 1;
}
