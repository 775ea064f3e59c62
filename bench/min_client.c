/* The reference client: a blocking socket, one send per request, reads until
 * the reply is whole. Usage: min_client PORT COUNT [ADDRESS [drain]]
 * Reads 16 EEPROM bytes at 000 COUNT times; prints the figures of the loop.
 * With "drain" it first reads and drops whatever is waiting, before every
 * request, as the console's transaction must. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static double now_us(clockid_t id) {
  struct timespec t;
  clock_gettime(id, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: min_client PORT COUNT [ADDRESS [drain]]\n");
    return 2;
  }
  const int port = atoi(argv[1]), count = atoi(argv[2]);
  const unsigned char addr = (unsigned char)(argc > 3 ? strtol(argv[3], NULL, 16) : 3);
  const int drain = argc > 4 && strcmp(argv[4], "drain") == 0;
  const unsigned char body[] = {5, 4, 0x10, 0x00, 0x00}; /* L, command, count, address */
  unsigned char req[32];
  int n = 0;
  const unsigned char mark[] = {0xFF, 2, 'P', 'P', 'R', '3', 13}, space[] = {0xFF, 2, 'P', 'P', 'R', '4', 13};
  for (int i = 0; i < 7; ++i) req[n++] = mark[i];
  req[n++] = addr;
  for (int i = 0; i < 7; ++i) req[n++] = space[i];
  unsigned char sum = addr;
  for (int i = 0; i < 5; ++i) {
    req[n++] = body[i];
    sum ^= body[i];
    if (i >= 2 && body[i] == 0xFF) req[n++] = 0xFF;
  }
  req[n++] = sum;
  if (sum == 0xFF) req[n++] = 0xFF;
  const int expected = 5 + 9 + 16; /* L + 9 + D, 0xFF pairs counted once */

  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in sa = {0};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((unsigned short)port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, (struct sockaddr*)&sa, sizeof sa) != 0) {
    perror("min_client: connect");
    return 1;
  }
  int ok = 0;
  const double t0 = now_us(CLOCK_MONOTONIC), c0 = now_us(CLOCK_PROCESS_CPUTIME_ID);
  for (int k = 0; k < count; ++k) {
    unsigned char buf[512], x = 0;
    if (drain) {
      ssize_t d;
      while ((d = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
      }
      if (d == 0) return 1; /* the gateway left */
    }
    if (send(fd, req, (size_t)n, 0) != n) return 1;
    int got = 0, pair = 0;
    while (got < expected) {
      const ssize_t r = recv(fd, buf, sizeof buf, 0);
      if (r <= 0) return 1;
      for (ssize_t i = 0; i < r && got < expected; ++i) {
        if (buf[i] == 0xFF && pair) { pair = 0; continue; }
        pair = buf[i] == 0xFF;
        if (got++ >= 13) x ^= buf[i]; /* the 13 bytes of prefix are skipped */
      }
    }
    ok += x == 0;
  }
  const double wall = now_us(CLOCK_MONOTONIC) - t0, cpu = now_us(CLOCK_PROCESS_CPUTIME_ID) - c0;
  printf("exchanges %d ok %d wall_us %.3f cpu_us %.3f\n", count, ok, wall / count, cpu / count);
  close(fd);
  return ok == count ? 0 : 1;
}
