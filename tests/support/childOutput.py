"""A child's standard output, read line by line on a thread of its own while the child runs.

lines() is what has come so far: a wait for a line of a child that still runs may look at it.
A judgement of the whole output waits for its end with finish() first: the end of the output is
the end of the pipe (every process that holds its write end, the child and whatever it started,
has closed it), not the end of the child. A child that has ended may have lines in the pipe that
the thread has not taken yet, and a process it started may still write more.
"""
import threading


class ChildOutput:
    def __init__(self, stream):
        """stream: the child's standard output (a text pipe, Popen(..., stdout=PIPE, text=True))."""
        self._lines = []
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, ""):
            with self._lock:
                self._lines.append(line)

    def lines(self):
        """The lines read so far."""
        with self._lock:
            return list(self._lines)

    def text(self):
        return "".join(self.lines())

    def finish(self, timeout):
        """Waits for the end of the output, `timeout` seconds at most (the caller scales it by its
        load margin); True once every line has been read, False when the output has not ended."""
        self._thread.join(timeout)
        return not self._thread.is_alive()
