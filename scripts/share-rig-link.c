/* The shared-drive rig's network link: joins a tap device in one network namespace to a
 * tap device in another and carries every frame across after a fixed delay, each way.
 *
 *   share-rig-link NETNS_A TAP_A NETNS_B TAP_B DELAY_US
 *
 * The taps must exist (ip tuntap add ... mode tap). DELAY_US is the one-way delay in
 * microseconds; a round trip gains twice that. Runs until it is sent SIGTERM. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

enum { kSlots = 8192, kFrame = 2048 };

struct Frame {
  long long due;
  int length;
  unsigned char bytes[kFrame];
};

/* Frames on their way to one side, oldest first. */
struct Queue {
  struct Frame* slots;
  int head, count;
};

static volatile sig_atomic_t stopping = 0;
static void Stop(int signal) { (void)signal; stopping = 1; }

static long long NowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int OpenTap(const char* netns, const char* name) {
  char path[512];
  snprintf(path, sizeof path, "/run/netns/%s", netns);
  const int ns = open(path, O_RDONLY | O_CLOEXEC);
  if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
    perror(path);
    exit(1);
  }
  close(ns);
  const int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  ifr.ifr_flags = IFF_TAP | IFF_NO_PI;
  strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  if (fd < 0 || ioctl(fd, TUNSETIFF, &ifr) != 0) {
    perror(name);
    exit(1);
  }
  return fd;
}

/* Reads every frame waiting on `from` into the queue towards the other side. */
static void Take(int from, struct Queue* q, long long delay) {
  for (;;) {
    if (q->count == kSlots) return; /* full: the rest wait in the tap */
    struct Frame* f = &q->slots[(q->head + q->count) % kSlots];
    const ssize_t n = read(from, f->bytes, kFrame);
    if (n <= 0) return;
    f->length = (int)n;
    f->due = NowNs() + delay;
    q->count++;
  }
}

/* Writes the frames whose time has come; returns the wait until the next one, or -1. */
static long long Deliver(int to, struct Queue* q) {
  while (q->count > 0) {
    struct Frame* f = &q->slots[q->head];
    const long long wait = f->due - NowNs();
    if (wait > 0) return wait;
    if (write(to, f->bytes, (size_t)f->length) < 0 && errno == EAGAIN) return 20000;
    q->head = (q->head + 1) % kSlots;
    q->count--;
  }
  return -1;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: %s NETNS_A TAP_A NETNS_B TAP_B DELAY_US\n", argv[0]);
    return 2;
  }
  const long long delay = atoll(argv[5]) * 1000LL;
  const int a = OpenTap(argv[1], argv[2]);
  const int b = OpenTap(argv[3], argv[4]);
  prctl(PR_SET_TIMERSLACK, 1UL);
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  struct Queue toB = {calloc(kSlots, sizeof(struct Frame)), 0, 0};
  struct Queue toA = {calloc(kSlots, sizeof(struct Frame)), 0, 0};
  if (!toB.slots || !toA.slots) return 1;
  while (!stopping) {
    const long long waitB = Deliver(b, &toB);
    const long long waitA = Deliver(a, &toA);
    long long wait = waitB < 0 ? waitA : waitA < 0 ? waitB : (waitA < waitB ? waitA : waitB);
    struct pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    struct timespec timeout = {0, 0};
    if (wait < 0) wait = 100000000LL; /* idle: look at the stop flag now and then */
    timeout.tv_sec = wait / 1000000000LL;
    timeout.tv_nsec = wait % 1000000000LL;
    if (ppoll(fds, 2, &timeout, NULL) < 0 && errno != EINTR) return 1;
    if (fds[0].revents & POLLIN) Take(a, &toB, delay);
    if (fds[1].revents & POLLIN) Take(b, &toA, delay);
  }
  return 0;
}
