/*
 * Turns the command line into a SimOptions and holds the help text that documents every switch.
 * Parse sets fields in argument order and stops at the first error, leaving a message in error. A
 * repeated single-valued switch therefore keeps its last value, while --no-reply and the
 * --refuse-command switches gather values in sets. Numbers are read as decimal, or as hexadecimal
 * when they start with 0x.
 */
#include "SimOptions.h"

namespace {

// Example: "0x1C" or "0X1c" gives 28, "28" gives 28, and "1C" fails. value is still assigned on
// failure (0 from toInt), so callers must check the return.
bool ToInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                      : text.toInt(&ok, 10);
    return ok;
}

} // namespace

// The help is returned, not printed; main writes it to standard output. The raw string keeps its
// layout exactly as typed.
QString SimOptions::HelpText()
{
    return QStringLiteral(
        R"(Usage: scalesim [--tcp ADDR:PORT] [--serial pty|DEVICE] [--udp ADDR] [--number N]
                [--store DIR] [fault switches]

A label-printing scale simulator. It answers the scale protocol the way a
scale does: framed requests (F8 55 CE, length, body, checksum), the exchange
mode (0x91 -> reply code 0x51), the number query (0x90), the parameter
commands (0xA8, 0xAB, 0xAC, 0xAD, 0xB1 -> 8-byte reply, code 0x06), the
discovery probe (0x00 -> 34-byte answer) and the block file transfer (0x82).
The blocks of each file are reassembled and their counts, numbers, lengths
and checksums checked; a bad block is answered with 0x44 and reported on
standard error.

Sides (at least one; with none, --tcp 127.0.0.1:0 is assumed):
  --tcp ADDR:PORT      TCP server; ADDR defaults to 127.0.0.1, port 0 picks a free port
  --serial pty         serial side on a new pseudo-terminal (its device is printed)
  --serial DEVICE      serial side on an existing device, 57600 8N1
  --udp ADDR           discovery responder on ADDR, UDP port 5001; bind 0.0.0.0
                       (inside a network namespace) to hear broadcasts
  --udp-answer-port N  send the discovery answers from UDP port N of ADDR

Identity and store:
  --number N           the scale's number (default 1)
  --store DIR          keep each completed file as DIR/<type>.bin, each parameter
                       command body as a line of hex in DIR/commands.log, and
                       every received frame as a line of hex in DIR/frames.log
  --verbose            report received files and commands on standard output

Fault switches:
  --refuse-file TYPE:CODE   answer every block of image TYPE with CODE (0x43 or 0x44)
  --refuse-command CODE     answer command CODE with reply code 0x15, always
  --refuse-command-once CODE  the same, only the first time
  --no-reply N         leave the N-th received frame unanswered (repeatable; counted
                       from 1 over all connections and sides)
  --silent             answer nothing
  --delay MS           wait MS before every reply
  --split N            write every reply in two pieces, the first N bytes long
  --split-gap MS       pause between the two pieces (default 200)
  --bad-marker N|all   the first N replies (or all) start with F8 55 CF
  --announce-more N|all  the first N replies (or all) carry FF FF in their length
                       field: they announce a 65,535-byte body but send only their
                       own bytes (F8 55 CE FF FF 06 00 00 for a parameter reply)
  --close-after N      close the TCP connection after answering the N-th frame
  --truncate-reply N   cut every reply to its first N bytes
  --param-reply-length N  parameter replies are N bytes long (default 8)
  --probe-byte8 N      byte 8 of the discovery answer (default 0x1C)
  --delay, --truncate-reply, --silent and --no-reply apply to the discovery
  answers too, over UDP and serial alike.
  --flood-after N      answer the first N frames, then send a header announcing the
                       largest frame (F8 55 CE FF FF) over and over until the peer
                       goes away

When ready it prints one line per side, "tcp ADDR:PORT", "serial DEVICE" and
"udp ADDR:5001", and runs until SIGTERM or SIGINT, then exits 0. It sends
nothing but answers to its peers.
)");
}

bool SimOptions::Parse(int argc, char **argv, QString &error, bool &help)
{
    // help is cleared first, so the caller sees it set only when --help or -h appeared. Parsing
    // stops there and later arguments are not read.
    help = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // next consumes the following argv entry by advancing i, so the for loop skips it. At the
        // end of argv it names the switch that lacked its value.
        auto next = [&](QString &value) {
            if (i + 1 >= argc) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            value = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        // nextInt rejects negatives, so every field filled through it is at least 0. Upper bounds
        // are checked per switch below.
        auto nextInt = [&](int &value) {
            QString text;
            if (!next(text))
                return false;
            if (!ToInt(text, value) || value < 0) {
                error = arg + QStringLiteral(": not a number: ") + text;
                return false;
            }
            return true;
        };
        QString text;
        int value = 0;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            return true;
        } else if (arg == QLatin1String("--tcp")) {
            if (!next(text))
                return false;
            const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
            if (colon > 0)
                tcpAddress = text.left(colon);
            if (!ToInt(text.mid(colon + 1), tcpPort) || tcpPort < 0 || tcpPort > 65535) {
                error = QStringLiteral("--tcp: bad port in ") + text;
                return false;
            }
            tcp = true;
        } else if (arg == QLatin1String("--serial")) {
            if (!next(text))
                return false;
            serial = true;
            // The word pty is stored as an empty device string, which selects a new
            // pseudo-terminal; any other value is used as a device path.
            serialDevice = text == QLatin1String("pty") ? QString() : text;
        } else if (arg == QLatin1String("--udp")) {
            if (!next(udpAddress))
                return false;
            udp = true;
        } else if (arg == QLatin1String("--udp-answer-port")) {
            if (!nextInt(udpAnswerPort))
                return false;
            // 0 is refused here. Leaving the switch out keeps 0, which means answers leave from
            // the listening port.
            if (udpAnswerPort < 1 || udpAnswerPort > 65535) {
                error = QStringLiteral("--udp-answer-port: 1 to 65535");
                return false;
            }
        } else if (arg == QLatin1String("--probe-byte8")) {
            if (!nextInt(probeByte8))
                return false;
            // nextInt has already ruled out negatives, so only the byte's upper bound remains to
            // check.
            if (probeByte8 > 255) {
                error = QStringLiteral("--probe-byte8: 0 to 255");
                return false;
            }
        } else if (arg == QLatin1String("--number")) {
            if (!next(text))
                return false;
            bool ok = false;
            // toUInt parses decimal only and covers the full unsigned 32-bit range, so a 0x prefix
            // fails here, unlike with ToInt.
            number = text.toUInt(&ok);
            if (!ok) {
                error = QStringLiteral("--number: not a number: ") + text;
                return false;
            }
        } else if (arg == QLatin1String("--store")) {
            if (!next(storeDir))
                return false;
        } else if (arg == QLatin1String("--verbose")) {
            verbose = true;
        } else if (arg == QLatin1String("--refuse-file")) {
            if (!next(text))
                return false;
            // Example: "3:0x44" maps type 3 to code 0x44; a later "3:0x43" replaces it. Extra or
            // missing parts, and codes other than 0x43 or 0x44, are rejected.
            const QStringList parts = text.split(QLatin1Char(':'));
            int type = 0, code = 0;
            if (parts.size() != 2 || !ToInt(parts[0], type) || !ToInt(parts[1], code)
                || (code != 0x43 && code != 0x44)) {
                error =
                    QStringLiteral("--refuse-file: expected TYPE:0x43 or TYPE:0x44, got ") + text;
                return false;
            }
            refuseFile.insert(type, code);
        } else if (arg == QLatin1String("--refuse-command")
                   || arg == QLatin1String("--refuse-command-once")) {
            // Both switches share this value reader. The suffix "once" decides whether the code
            // goes into refuseOnce or refuseAlways.
            if (!nextInt(value))
                return false;
            (arg.endsWith(QLatin1String("once")) ? refuseOnce : refuseAlways).insert(value);
        } else if (arg == QLatin1String("--no-reply")) {
            if (!nextInt(value))
                return false;
            // Frame numbers gather, so "--no-reply 2 --no-reply 5" leaves both the second and the
            // fifth frame unanswered.
            noReplyFrames.insert(value);
        } else if (arg == QLatin1String("--silent")) {
            silent = true;
        } else if (arg == QLatin1String("--delay")) {
            if (!nextInt(delayMs))
                return false;
        } else if (arg == QLatin1String("--split")) {
            if (!nextInt(splitAt))
                return false;
        } else if (arg == QLatin1String("--split-gap")) {
            if (!nextInt(splitGapMs))
                return false;
        } else if (arg == QLatin1String("--bad-marker")) {
            // The next argument is checked for "all" before it is read as a number. The flag and
            // the count are separate fields, so giving both keeps both.
            if (i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]) == QLatin1String("all")) {
                ++i;
                badMarkerAlways = true;
            } else if (!nextInt(badMarkerReplies)) {
                return false;
            }
        } else if (arg == QLatin1String("--announce-more")) {
            if (i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]) == QLatin1String("all")) {
                ++i;
                announceMoreAlways = true;
            } else if (!nextInt(announceMoreReplies)) {
                return false;
            }
        } else if (arg == QLatin1String("--close-after")) {
            if (!nextInt(closeAfterFrames))
                return false;
        } else if (arg == QLatin1String("--truncate-reply")) {
            if (!nextInt(truncateReplyTo))
                return false;
        } else if (arg == QLatin1String("--param-reply-length")) {
            if (!nextInt(paramReplyLength))
                return false;
            // The floor is 8, the default parameter reply length; no upper bound is checked.
            if (paramReplyLength < 8) {
                error = QStringLiteral("--param-reply-length: at least 8");
                return false;
            }
        } else if (arg == QLatin1String("--flood-after")) {
            // The field starts at -1 and stays negative unless this switch is given; once given,
            // nextInt keeps it at 0 or above.
            if (!nextInt(floodAfterFrames))
                return false;
        } else {
            error = QStringLiteral("unknown argument: ") + arg;
            return false;
        }
    }
    if (!tcp && !serial && !udp)
        tcp = true;
    return true;
}
