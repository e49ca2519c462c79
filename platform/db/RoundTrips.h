#pragma once
// What the client has asked the server, counted since the program started: each is one
// exchange with the server (a round trip on a network). Read twice and subtract to cost
// a piece of work:
//
//     const db::RoundTrips antes = db::roundTrips();
//     ...
//     const db::RoundTrips hecho = db::roundTrips() - antes;  // hecho.executions, ...
//
// A cursor's rows come in packets: its first fetch asks the server, the others mostly
// read what has arrived, so `cursors` (cursors whose first row was asked for) is the
// cursor's round trip and `fetches` the calls.
#include <QtGlobal>

namespace db {

struct RoundTrips {
    qint64 prepares = 0;    // statements prepared
    qint64 executions = 0;  // statements executed (selects opened, EXECUTE PROCEDURE, DML, EXECUTE BLOCK)
    qint64 cursors = 0;     // cursors read from
    qint64 fetches = 0;     // fetch calls, one a row read and one at the end

    // The statement round trips: executions and the cursors' first packets.
    qint64 total() const { return executions + cursors; }
    RoundTrips operator+(const RoundTrips &o) const
    {
        return {prepares + o.prepares, executions + o.executions, cursors + o.cursors, fetches + o.fetches};
    }
    RoundTrips operator-(const RoundTrips &o) const
    {
        return {prepares - o.prepares, executions - o.executions, cursors - o.cursors, fetches - o.fetches};
    }
};

RoundTrips roundTrips();

namespace detail {
void countPrepare();
void countExecution();
void countFetch(bool first);
}  // namespace detail

}  // namespace db
