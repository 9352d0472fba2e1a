/* rw_bench_launch: starts one command for rw_process_bench and reports what it cost.
 *
 *   rw_bench_launch PROGRAM [ARGUMENTS...]   (file descriptor 3 open for writing)
 *
 * A process's peak resident set (ru_maxrss) also counts the memory of the process it was
 * started from when that one used vfork (as posix_spawn does) or fork: the kernel records the
 * old memory's peak at exec. Started straight from rw_process_bench, every command would be
 * charged the benchmark's own peak. This launcher is small (the C library only): the command it
 * starts is charged at most the launcher's own memory, about what /bin/true takes. It writes
 * "WALL_NS USER_US SYSTEM_US MAXRSS_KIB STATUS" to descriptor 3: the wall time from just before
 * the start to the end of the wait, the command's CPU times and peak, and its wait status. */
#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: rw_bench_launch PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ);
    if (failed != 0) {
        fprintf(stderr, "rw_bench_launch: cannot start %s: %s\n", argv[1], strerror(failed));
        return 127;
    }
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const long long wall = (long long)(end.tv_sec - start.tv_sec) * 1000000000LL +
                           (long long)(end.tv_nsec - start.tv_nsec);
    const long long user = (long long)usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec;
    const long long system = (long long)usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec;
    if (dprintf(3, "%lld %lld %lld %ld %d\n", wall, user, system, usage.ru_maxrss, status) < 0)
        return 126;
    return 0;
}
