#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

// A sound server of a test's own, speaking PulseAudio's protocol on a socket
// in a temporary folder, with a null sink as its default output: what a
// client plays there can be recorded from the sink's monitor. The server's
// processes are stopped, and the folder removed, when the object goes.
// Subclasses start the server itself (PulseAudioServer, PipeWireServer).
class PrivateSoundServer {
public:
    static constexpr int kRecordRate = 44100;
    static constexpr const char* kSink = "pendral_test_sink";

    virtual ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool IsRunning() const { return m_whyNot.isEmpty(); }
    // Why the server could not start, for the test's skip message.
    QString WhyNotRunning() const { return m_whyNot; }

    // For a client of this server: its socket, and a home and runtime folder
    // of its own so that nothing the client library writes (its cookie)
    // lands outside the temporary folder.
    QProcessEnvironment ClientEnvironment() const;
    // Runs pactl against the server; its standard output, or empty on
    // failure or after the timeout.
    QString Pactl(const QStringList& args, int timeoutMs = 10000) const;
    // Lines of `pactl list short WHAT` (sink-inputs, samples, clients...).
    QStringList ListShort(const QString& what) const;
    // The sink inputs playing, but for the fixture's own.
    QStringList OthersSinkInputs() const;

    // Ends the server and starts it again on the same socket, as a desktop's
    // restart of its sound service does; false when it did not come back.
    bool Restart();
    // Sends signal (SIGSTOP, SIGCONT) to each of the server's processes.
    void SignalServer(int signal) const;

    // Records the sink's monitor (mono, 16 bits, kRecordRate) from the end
    // of Start (which waits, bounded, until the sound comes in steadily)
    // until Stop, into a file in the folder.
    void StartRecording();
    std::vector<std::int16_t> StopRecording();

protected:
    PrivateSoundServer();
    // Starts the server's processes, and waits until it is ready.
    virtual void Start() = 0;
    // Starts a process of the server in the folder's environment; it is
    // stopped, last started first, when the object goes.
    QProcess& StartProcess(const QString& program, const QStringList& args);
    QProcessEnvironment ServerEnvironment() const;
    // A client of the fixture's own, playing to the server: started as
    // StartProcess starts the server's, and its streams left out of
    // OthersSinkInputs.
    void StartOwnClient(const QString& program, const QStringList& args);
    QString Folder() const { return m_folder.path(); }
    QString SocketPath() const;
    virtual QString Socket() const = 0;
    // Waits (bounded) until the server answers and the test sink is the
    // default; records why not otherwise.
    void WaitUntilReady(bool loadSink);
    void Fail(const QString& why);

private:
    QProcess& StartIn(const QProcessEnvironment& env, const QString& program, const QStringList& args);
    bool Answers() const;
    bool HasDefaultSink() const;

    QTemporaryDir m_folder;
    QString m_whyNot;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::unique_ptr<QProcess> m_recorder;
    QStringList m_ownClients;
    qsizetype m_recordFrom = 0;
};
