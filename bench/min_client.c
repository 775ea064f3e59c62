/* The reference client: a blocking socket, one send per request, reads until
 * the reply is whole. Usage: min_client PORT COUNT [ADDRESS [drain]]
 * Reads 16 EEPROM bytes at 000 COUNT times; prints the figures of the loop.
 * With "drain" it first reads and drops whatever is waiting, before every
 * request, as the console's transaction must. Builds with mingw-w64 too
 * (x86_64-w64-mingw32-gcc -O2 -static min_client.c -lws2_32), to set fire-cli.exe against. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#ifdef _WIN32
#include <winsock2.h>
#define close closesocket
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  const SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd == INVALID_SOCKET) return 1;
#else
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 1;
#endif
  struct sockaddr_in sa = {0};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((unsigned short)port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (struct sockaddr*)&sa, sizeof sa) != 0) {
    perror("min_client: connect");
    return 1;
  }
  int ok = 0;
  const double t0 = now_us(CLOCK_MONOTONIC), c0 = now_us(CLOCK_PROCESS_CPUTIME_ID);
  for (int k = 0; k < count; ++k) {
    unsigned char buf[512], x = 0;
    if (drain) {
#ifdef _WIN32
      u_long waiting = 0;
      while (ioctlsocket(fd, FIONREAD, &waiting) == 0 && waiting > 0)
        if (recv(fd, (char*)buf, sizeof buf, 0) <= 0) return 1;
#else
      ssize_t d;
      while ((d = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
      }
      if (d == 0) return 1; /* the gateway left */
#endif
    }
    if (send(fd, (const char*)req, n, 0) != n) return 1;
    int got = 0, pair = 0;
    while (got < expected) {
      const ssize_t r = recv(fd, (char*)buf, sizeof buf, 0);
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
