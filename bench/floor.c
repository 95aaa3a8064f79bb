/* The floor of the benchmark: the least a run can cost, moving the bytes and nothing else. It
 * reads the whole input file into memory and writes BYTES bytes to the output file, as many as
 * raeval's output for that input holds. The bytes come from the input buffer, again from its
 * start when the output is the longer, so that no time goes into making them.
 *
 *     floor INPUT OUTPUT BYTES
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void fail(const char* what, const char* path)
{
    fprintf(stderr, "floor: %s %s: %s\n", what, path, strerror(errno));
    exit(1);
}

/* The whole file in one buffer; never empty, so that the writer always has bytes to repeat. */
static char* read_whole(const char* path, size_t* size)
{
    int fd = open(path, O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0)
        fail("cannot read", path);
    size_t capacity = status.st_size > 0 ? (size_t)status.st_size : 1;
    char* buffer = calloc(capacity, 1);
    if (buffer == NULL)
        fail("no memory for", path);
    size_t done = 0;
    while (done < (size_t)status.st_size)
    {
        ssize_t got = read(fd, buffer + done, (size_t)status.st_size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail("cannot read", path);
        done += (size_t)got;
    }
    close(fd);
    *size = capacity;
    return buffer;
}

static void write_bytes(const char* path, const char* buffer, size_t size, unsigned long long bytes)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        fail("cannot write", path);
    size_t offset = 0;
    while (bytes > 0)
    {
        size_t chunk = size - offset;
        if (chunk > bytes)
            chunk = (size_t)bytes;
        ssize_t put = write(fd, buffer + offset, chunk);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fail("cannot write", path);
        bytes -= (unsigned long long)put;
        offset = (offset + (size_t)put) % size;
    }
    if (close(fd) != 0)
        fail("cannot write", path);
}

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: floor INPUT OUTPUT BYTES\n");
        return 1;
    }
    char* end = NULL;
    errno = 0;
    unsigned long long bytes = strtoull(argv[3], &end, 10);
    if (errno != 0 || end == argv[3] || *end != '\0')
    {
        fprintf(stderr, "floor: not a byte count: %s\n", argv[3]);
        return 1;
    }
    size_t size = 0;
    char* buffer = read_whole(argv[1], &size);
    write_bytes(argv[2], buffer, size, bytes);
    free(buffer);
    return 0;
}
