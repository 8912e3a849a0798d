// Stands in for lumora-xls-reader in tests: a file starting with "!" names a
// way to fail; any other file is written to standard output as it is, so a
// test hands the program any output it likes.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    FILE *file = fopen(argv[1], "rb");
    if (!file)
        return 2;
    std::string content;
    char chunk[65536];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;)
        content.append(chunk, got);
    fclose(file);

    if (content == "!segv") {
        signal(SIGSEGV, SIG_DFL); // a real crash, also where a sanitizer would catch it
        raise(SIGSEGV);
    }
    if (content == "!abort")
        abort();
    if (content == "!exit3")
        return 3;
    if (content == "!hang") {
        sleep(600);
        return 0;
    }
    if (content == "!hang-silent") { // output closed, process still there
        fclose(stdout);
        sleep(600);
        return 0;
    }
    if (content == "!flood") {
        memset(chunk, 'C', sizeof chunk);
        for (;;)
            if (write(STDOUT_FILENO, chunk, sizeof chunk) < 0)
                return 1;
    }
    fwrite(content.data(), 1, content.size(), stdout);
    return fflush(stdout) == 0 ? 0 : 1;
}
