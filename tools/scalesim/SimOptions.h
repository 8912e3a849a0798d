#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>

// Command line of the simulator: sides, identity, store and fault switches.
struct SimOptions
{
    bool tcp = false;
    QString tcpAddress = QStringLiteral("127.0.0.1");
    int tcpPort = 0;
    bool serial = false;
    QString serialDevice; // empty = a new pseudo-terminal
    bool udp = false;
    QString udpAddress;
    int udpPort = 5001;
    int udpAnswerPort = 0; // answers leave from this port (0 = the listening one)
    uint32_t number = 1;
    QString storeDir;
    bool verbose = false;

    // Faults.
    QMap<int, int> refuseFile; // image type -> reply code 0x43 or 0x44
    QSet<int> refuseAlways;    // command codes answered with 0x15 every time
    QSet<int> refuseOnce;      // command codes answered with 0x15 the first time
    QSet<int> noReplyFrames;   // frame numbers (from 1) left unanswered
    bool silent = false;       // no frame is answered
    int delayMs = 0;           // before every reply
    int splitAt = 0;           // reply written as two pieces, the first this long
    int splitGapMs = 200;      // pause between the two pieces
    int badMarkerReplies = 0;  // the first n replies carry a wrong start marker
    bool badMarkerAlways = false;
    int announceMoreReplies = 0; // the first n replies announce a 65,535-byte body
    bool announceMoreAlways = false;
    int closeAfterFrames = 0;  // TCP: close the connection after answering frame n
    int truncateReplyTo = 0;   // replies cut to this many bytes
    int paramReplyLength = 8;  // frame length of the parameter replies
    int probeByte8 = 0x1C;     // byte 8 of the discovery answer
    int floodAfterFrames = -1; // after answering n frames, send bytes without end

    // Parses argv; on failure returns false with a message in error. A request
    // for help sets help.
    bool Parse(int argc, char **argv, QString &error, bool &help);
    static QString HelpText();
};
