// Block transfer of a full goods image (1,664 blocks) over loopback TCP to
// scalesim, against a baseline of raw request-and-reply exchanges of the same
// frames with the same simulator, measured in the same run.
#include "RawScaleClient.h"
#include "link/ConnectionString.h"
#include "link/FileBlocks.h"
#include "link/Frame.h"
#include "link/ScaleCodes.h"
#include "link/ScaleLink.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The image is kBlocks × FileBlocks::BlockSize bytes, and blocks are numbered 1 to kBlocks.
constexpr int kBlocks = 1664;

using Clock = std::chrono::steady_clock;

// Fixed filler: byte i is 13i + i/4096 truncated to a char. The content is the same on every run
// and differs between neighbouring blocks.
QByteArray GoodsImage()
{
    QByteArray image(kBlocks * FileBlocks::BlockSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 13 + i / 4096);
    return image;
}

// A function-local static: the simulator starts on first use and is shared by every run of the
// benchmark until the process exits.
BenchSimulator &Sim()
{
    static BenchSimulator simulator;
    return simulator;
}

void BM_BlockTransferVsRawExchange(benchmark::State &state)
{
    const QString endpoint = Sim().Endpoint();
    if (endpoint.isEmpty()) {
        state.SkipWithError("scalesim did not start");
        return;
    }
    const QByteArray image = GoodsImage();
    std::vector<QByteArray> frames;
    // One scratch buffer is reused for every block. WriteBlock returns a count n, byte 0 is then
    // overwritten with the file-block code, and the frame takes the first n+1 bytes.
    std::array<char, 16385> body{};
    for (int block = 1; block <= kBlocks; ++block) {
        const int n = FileBlocks::WriteBlock(body.data(), 1, image, block);
        body[0] = static_cast<char>(ScaleCodes::FileBlock);
        QByteArray frame;
        Frame::Build(frame, body.data(), n + 1);
        frames.push_back(frame);
    }

    ScaleLink link;
    if (link.ConnectToTCP(endpoint) != 0) {
        state.SkipWithError("link could not connect");
        return;
    }
    // A second socket to the same simulator, used only by the baseline.
    const int raw = RawConnect(endpoint);
    if (raw < 0) {
        state.SkipWithError("raw client could not connect");
        return;
    }

    double linkSeconds = 0;
    double rawSeconds = 0;
    std::vector<double> ratios;
    // Exchanges each prebuilt frame in turn and waits for its reply. Any reply other than accepted
    // returns -1, which the loop treats as failure. The frames were built beforehand, so only the
    // exchanges are timed.
    const auto replayRaw = [&] {
        const auto start = Clock::now();
        for (const QByteArray &frame : frames) {
            if (RawExchange(raw, frame) != ScaleCodes::ReplyAccepted)
                return -1.0;
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // ScaleLink splits and frames the image itself inside the timed span, so its framing cost is
    // part of the measurement.
    const auto sendLink = [&] {
        const auto start = Clock::now();
        if (link.SendFileTcp(1, ScaleCodes::FileBlock, image) != 0)
            return -1.0;
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    bool rawFirst = true;
    for (auto _ : state) {
        // The two take turns going first, so a burst of load on the shared
        // machine falls on both alike.
        double rawTime = 0, linkTime = 0;
        if (rawFirst) {
            rawTime = replayRaw();
            linkTime = sendLink();
        } else {
            linkTime = sendLink();
            rawTime = replayRaw();
        }
        rawFirst = !rawFirst;
        if (rawTime < 0 || linkTime < 0) {
            state.SkipWithError(rawTime < 0 ? "raw exchange failed" : "SendFileTcp failed");
            break;
        }
        // The reported time is the link's transfer alone; the raw time goes only into counters.
        state.SetIterationTime(linkTime);
        linkSeconds += linkTime;
        rawSeconds += rawTime;
        // Per-iteration ratios give a median that one slow iteration barely moves, unlike the
        // ratio of the totals.
        ratios.push_back(linkTime / rawTime);
    }
    close(raw);
    link.DisconnectTcp();
    // Skipped when no iteration completed, which also keeps the median below from indexing an
    // empty vector.
    if (rawSeconds > 0) {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["link_ms"] = 1000.0 * linkSeconds / iterations;
        state.counters["raw_ms"] = 1000.0 * rawSeconds / iterations;
        state.counters["ratio"] = linkSeconds / rawSeconds;
        std::sort(ratios.begin(), ratios.end());
        state.counters["ratio_median"] = ratios[ratios.size() / 2];
        state.counters["blocks"] = kBlocks;
    }
}

} // namespace

BENCHMARK(BM_BlockTransferVsRawExchange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();
