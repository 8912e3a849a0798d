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

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBlocks = 1664;

using Clock = std::chrono::steady_clock;

QByteArray GoodsImage()
{
    QByteArray image(kBlocks * FileBlocks::BlockSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 13 + i / 4096);
    return image;
}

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
    const int raw = RawConnect(endpoint);
    if (raw < 0) {
        state.SkipWithError("raw client could not connect");
        return;
    }

    double linkSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const QByteArray &frame : frames) {
            if (RawExchange(raw, frame) != ScaleCodes::ReplyAccepted) {
                state.SkipWithError("raw exchange failed");
                break;
            }
        }
        const double rawTime = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        if (link.SendFileTcp(1, ScaleCodes::FileBlock, image) != 0) {
            state.SkipWithError("SendFileTcp failed");
            break;
        }
        const double linkTime = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(linkTime);
        linkSeconds += linkTime;
        rawSeconds += rawTime;
    }
    close(raw);
    link.DisconnectTcp();
    if (rawSeconds > 0) {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["link_ms"] = 1000.0 * linkSeconds / iterations;
        state.counters["raw_ms"] = 1000.0 * rawSeconds / iterations;
        state.counters["ratio"] = linkSeconds / rawSeconds;
        state.counters["blocks"] = kBlocks;
    }
}

} // namespace

BENCHMARK(BM_BlockTransferVsRawExchange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();
