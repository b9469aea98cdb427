#include "PulseAudioServer.h"

#include <QFile>

PulseAudioServer::PulseAudioServer()
{
    if (IsRunning())
        Start();
}

void PulseAudioServer::Start()
{
    QFile script(Folder() + QStringLiteral("/server.pa"));
    if (!script.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("the server's script cannot be written"));
    script.write(QStringLiteral("load-module module-null-sink sink_name=%1\n"
                                "load-module module-native-protocol-unix auth-anonymous=1 socket=%2\n"
                                "set-default-sink %1\n")
                     .arg(QLatin1String(kSink), Socket())
                     .toLocal8Bit());
    script.close();
    StartProcess(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("--disallow-module-loading=no"), QStringLiteral("--log-target=stderr")});
    WaitUntilReady(false);
    // Without a stream the null sink renders in blocks of two seconds, and
    // its monitor passes them on as late. A stream of silence of our own,
    // asking for 20 ms, makes it render in steps that small.
    if (IsRunning())
        StartOwnClient(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                                 QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                                 QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=20"),
                                                 QStringLiteral("/dev/zero")});
}

QString PulseAudioServer::Socket() const
{
    return Folder() + QStringLiteral("/native");
}
