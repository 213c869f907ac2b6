/* The yardstick of the whole-job benchmark: writes a file that WUX wrote, with the same bytes in
 * the same write() calls (one per block), and nothing else. It is given the file and the size of
 * each write, loads both into memory first, and reports the time of the open, the writes and the
 * close alone, in seconds, on standard output.
 *
 *   minimal_writer REFERENCE SIZES OUTPUT
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static char *load(const char *path, size_t *size) {
  FILE *f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 1 << 20, n = 0;
  char *buf = malloc(cap);
  for (size_t got; buf && (got = fread(buf + n, 1, cap - n, f)) > 0;) {
    n += got;
    if (n == cap) buf = realloc(buf, cap *= 2);
  }
  fclose(f);
  *size = n;
  return buf;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: minimal_writer REFERENCE SIZES OUTPUT\n");
    return 2;
  }
  size_t bytes = 0, listed = 0;
  char *text = load(argv[1], &bytes);
  char *sizes_text = load(argv[2], &listed);
  if (!text || !sizes_text) {
    fprintf(stderr, "minimal_writer: cannot read the reference\n");
    return 2;
  }
  size_t count = 0, cap = 1024;
  size_t *sizes = malloc(cap * sizeof *sizes);
  for (char *p = sizes_text, *end = sizes_text + listed; p < end;) {
    char *next;
    unsigned long long v = strtoull(p, &next, 10);
    if (next == p) break;
    if (count == cap) sizes = realloc(sizes, (cap *= 2) * sizeof *sizes);
    sizes[count++] = (size_t)v;
    p = next;
  }

  struct timespec start, stop;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  size_t at = 0;
  for (size_t i = 0; i < count && at < bytes; ++i) {
    if (write(fd, text + at, sizes[i]) != (ssize_t)sizes[i]) return 1;
    at += sizes[i];
  }
  if (close(fd) != 0) return 1;
  clock_gettime(CLOCK_MONOTONIC, &stop);
  printf("%.6f\n", (double)(stop.tv_sec - start.tv_sec) + (stop.tv_nsec - start.tv_nsec) / 1e9);
  return at == bytes ? 0 : 1;
}
