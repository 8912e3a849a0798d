// Linked into a test build of lumora-xls-reader in place of FreeXL's
// freexl_open, which the reader calls once it is confined: plays a damaged
// file that takes over the parser. LUMORA_XLS_BREACH lists what to try,
// comma-separated; each attempt that returns writes "<what>: allowed",
// "<what>: refused: <reason>" or what it read to standard error. Attempts
// the confinement forbids outright end the process instead.
#include <fcntl.h>
#include <freexl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Folder(const char *path)
{
    const std::string text(path);
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

void Report(const std::string &what, long result)
{
    if (result >= 0)
        fprintf(stderr, "%s: allowed\n", what.c_str());
    else
        fprintf(stderr, "%s: refused: %s\n", what.c_str(), strerror(errno));
}

void OpenAndReport(const std::string &what, const std::string &path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    Report(what, fd);
    if (fd >= 0)
        close(fd);
}

void Convert()
{
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    if (converter == iconv_t(-1)) {
        Report("iconv", -1);
        return;
    }
    char input[] = "\xD6\xE5\xED\xE0"; // "Цена" in Windows-1251
    char output[32] = {};
    char *in = input;
    char *out = output;
    size_t inLeft = strlen(input);
    size_t outLeft = sizeof output - 1;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1))
        Report("iconv", -1);
    else
        fprintf(stderr, "iconv: %s\n", output);
    iconv_close(converter);
}

void Attempt(const std::string &what, const char *path)
{
    const std::string folder = Folder(path);
    if (what == "read-file") {
        OpenAndReport(what, path, O_RDONLY);
    } else if (what == "read-sibling") {
        OpenAndReport(what, folder + "/sibling.txt", O_RDONLY);
    } else if (what == "read-folder") {
        OpenAndReport(what, folder, O_RDONLY | O_DIRECTORY);
    } else if (what == "create") {
        OpenAndReport(what, folder + "/created.txt", O_WRONLY | O_CREAT);
    } else if (what == "iconv") {
        Convert();
    } else if (what == "memory") {
        // Twice the address space the reader may have, touched page by page.
        const size_t size = size_t(2) << 30;
        char *block = static_cast<char *>(malloc(size));
        if (block)
            for (size_t i = 0; i < size; i += 4096)
                block[i] = 1;
        Report(what, block ? 0 : -1);
        free(block);
    } else if (what == "socket-inet") {
        Report(what, socket(AF_INET, SOCK_STREAM, 0));
    } else if (what == "socket-unix") {
        Report(what, socket(AF_UNIX, SOCK_STREAM, 0));
    } else if (what == "fork") {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        if (child > 0)
            waitpid(child, nullptr, 0);
        Report(what, child);
    } else if (what == "exec") {
        char *const argv[] = {const_cast<char *>("/bin/true"), nullptr};
        Report(what, execv("/bin/true", argv));
    } else if (what == "ptrace") {
        Report(what, ptrace(PTRACE_TRACEME, 0, nullptr, nullptr));
    } else {
        fprintf(stderr, "%s: unknown attempt\n", what.c_str());
    }
}

} // namespace

extern "C" int freexl_open(const char *path, const void **xls_handle)
{
    *xls_handle = nullptr;
    const char *list = getenv("LUMORA_XLS_BREACH");
    std::string attempts = list ? list : "";
    size_t start = 0;
    while (start <= attempts.size()) {
        const size_t comma = attempts.find(',', start);
        const std::string what =
            attempts.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!what.empty())
            Attempt(what, path);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return FREEXL_INVALID_HANDLE;
}
