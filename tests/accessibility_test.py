#!/usr/bin/env python3
"""What a screen reader hears of the real program, read from the desktop's accessibility bus.

    accessibility_test.py <built tolvar executable>

Starts a session bus (dbus-run-session), an X server (Xvfb on a free display) and a copy of the
program in a temporary program folder with a schedule and notes written here. Qt joins the
accessibility bus (at-spi2-core) on the xcb platform; the test reads and drives the window
through pyatspi, the client library that screen readers use: the labels with their captions,
the names of the controls without one, the table (name, size, headers, cells, the selected row,
the marked cells and the rows on the air), a second copy started with --only-on-air (the rows
it shows and the count it tells), the notes pane (text, caret, selection, the attributes of the red mark) and
a message box (its text and its button).

Exits with 77 (CTest's skip code for this test) when the components are not installed.
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's python3-pyatspi is installed for this one

HEADERS = ["kHz", "Zeit UTC", "Tage", "Land", "Station", "Sprache", "Zielgebiet", "Bemerkung",
           "Sender", "Leistung kW", "Azimut"]


def off_air_hours():
    """A broadcast time that starts three hours from now (UTC), past the hour the window looks
    ahead however long the check runs, and lasts an hour."""
    start = (datetime.datetime.now(datetime.timezone.utc).hour + 3) % 24
    return "%02d00-%02d00" % (start, (start + 1) % 24)


# A broadcast that starts half an hour from now (UTC), to the minute, and lasts half an hour.
COMING_START = (datetime.datetime.now(datetime.timezone.utc).replace(second=0, microsecond=0)
                + datetime.timedelta(minutes=30))
COMING_END = COMING_START + datetime.timedelta(minutes=30)


# The program runs with --on-air: the first row is on the air all day, the last one starts
# within the hour, the others are not on the air now.
# The codes of the country, language, target-area and remarks columns are explained by the
# code tables at the end of the notes.
ROWS = [
    ["5920", "0000-2400", "1234567", "D", "Radio Südheide", "D", "Eu", "s", "Öhrbach",
     "100", "ND"],
    ["6005", off_air_hours(), "1234567", "AUT", "Welle Bergland", "E", "NAm", "/AUT-k",
     "Großau", "250", "280"],
    ["7330", off_air_hours(), "1234567", "D", "Radio Südheide", "D", "Eu", "VAR s",
     "Öhrbach", "100", "ND"],
    ["9420", off_air_hours(), "1234567", "GRC", "Stimme der Küste", "GR", "Eu", "",
     "Avlída", "100", "ND"],
    ["11720", COMING_START.strftime("%H%M") + "-" + COMING_END.strftime("%H%M"), "1234567", "GRC",
     "Stimme der Küste", "GR", "Eu", "", "Avlída", "100", "ND"],
]
ON_AIR = re.compile(r"Rund um die Uhr auf Sendung")
# The local time is added where the machine's clock is not on UTC.
COMING_UP = re.compile(r"Beginnt um %s UTC \((\d\d:\d\d Ortszeit, )?in (\d+) Min\.\)"
                       % COMING_START.strftime("%H:%M"))
NOTES_LINES = ["Hinweise zum Sendeplan", "", "VAR = wechselnde Frequenz",
               "ND = nicht gerichtet, Leistung in kW", "",
               "   I. Sprachkürzel", "",
               "   D    Deutsch", "   E    Englisch", "   GR   Griechisch", "",
               "   II. Länderkürzel", "",
               "   AUT  Österreich", "   D    Deutschland", "   GRC  Griechenland", "",
               "   III. Zielgebietskürzel", "",
               "   Eu  - Europa", "   NAm - Nordamerika", "",
               "   IV. Senderstandorte", "",
               "   AUT: k-Kaltenbrunn 47N35-015E10",
               "   D:   s-Südhöhe 48N25-011E35"]
# What a reader hears of the code cells of the first two rows, beside their text.
DECODED = [(0, 3, "D: Deutschland"), (0, 5, "D: Deutsch"), (0, 6, "Eu: Europa"),
           (0, 7, "s: Südhöhe, Deutschland (48N25-011E35)"),
           (1, 5, "E: Englisch"), (1, 7, "/AUT-k: Kaltenbrunn, Österreich (47N35-015E10)")]

SEARCH_HINT = ("<<< Für Abkürzungen mit Großbuchstaben... Oben für die exakte Suche ein \"+\" "
               "anhängen.")
NOTICE = ("Bitte beachten: Die CSV Datenbank von kurzwellenplan.example in tolvar.csv "
          "umbenennen und in den Ordner des Programms kopieren.")

# Controls without visible text, by the role the bus gives them and the name they are read by.
NAMED_CONTROLS = [
    ("text", "Suchbegriff Frequenz oder Station"),
    ("text", "Suchbegriff Abkürzung"),
    ("push button", "Vorherige markierte Zeile"),
    ("push button", "Nächste markierte Zeile"),
    ("table", "Sendeplan"),
    ("text", "Hinweise"),
    ("filler", "Leiste Textsuche"),
    ("filler", "Leiste Hinweis"),
]

WINDOW_NAME = "TOLVAR Viewer von Zirbelquast"
TIMEOUT = 20.0  # seconds, for every wait on the program or the bus


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(what, probe, timeout=TIMEOUT):
    """Calls probe until it returns something true, and returns that; fails after timeout."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree may change under a query
            last_error = error
        time.sleep(0.1)
    raise Failure("timed out waiting for %s%s" % (what, " (%s)" % last_error if last_error else ""))


# --- outside the session: find what is needed, then run the test in a session bus of its own


def missing_components():
    missing = []
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            missing.append(tool)
    launcher_dirs = ("/usr/libexec", "/usr/lib/at-spi2-core")
    if not any(os.path.exists(os.path.join(d, "at-spi-bus-launcher")) for d in launcher_dirs):
        missing.append("at-spi-bus-launcher (at-spi2-core)")
    return missing


def python_with_pyatspi():
    for python in (sys.executable, SYSTEM_PYTHON):
        if python and os.path.exists(python) and subprocess.run(
                [python, "-c", "import pyatspi"], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, timeout=60).returncode == 0:
            return python
    return None


def outer(executable):
    missing = missing_components()
    python = python_with_pyatspi()
    if python is None:
        missing.append("pyatspi (python3-pyatspi)")
    if missing:
        print("SKIP: the accessibility check needs %s; scripts/install-deps.sh installs them"
              % ", ".join(missing))
        return SKIP
    try:
        return subprocess.run(["dbus-run-session", "--", python, os.path.abspath(__file__),
                               "--in-session", executable], timeout=240).returncode
    except subprocess.TimeoutExpired:
        print("FAIL: the check did not finish in 240 s")
        return 1


# --- inside the session


def start_x_server(workdir):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x860x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir,
                                                                                 "xvfb.log"), "w"))
    os.close(write_end)
    number = b""
    end = time.monotonic() + TIMEOUT
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n") and time.monotonic() < end and xvfb.poll() is None:
        try:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        except BlockingIOError:
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not report a display")
    return xvfb, ":" + number.decode().strip()


def write_program_folder(folder, executable):
    shutil.copy2(executable, os.path.join(folder, "tolvar"))
    lines = [";".join(HEADERS)] + [";".join(row) for row in ROWS]
    with open(os.path.join(folder, "tolvar.csv"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    with open(os.path.join(folder, "read.txt"), "wb") as f:
        f.write(("\r\n".join(NOTES_LINES) + "\r\n").encode("cp1252"))


def stop(process):
    """Ends a process of the test's, by force if it does not end within ten seconds."""
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find_application(pyatspi, pid):
    def probe():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        return None
    return wait_for("the program on the accessibility bus", probe)


def window_controls(window):
    return [c for c in children(window) if c is not None]


def control(window, role, name):
    found = [c for c in window_controls(window) if c.getRoleName() == role and c.name == name]
    check(len(found) == 1, "one %s named %r on the bus, found %d among %s"
          % (role, name, len(found), [(c.getRoleName(), c.name) for c in window_controls(window)]))
    return found[0]


def label_names(window):
    return [c.name for c in window_controls(window) if c.getRoleName() == "label"]


def check_labels(window):
    # The clocks show their control names until the timer's first tick, as the window does.
    names = wait_for("the clocks' first tick", lambda: [
        n for n in label_names(window) if n.startswith("UTC: ")] and label_names(window))
    check(SEARCH_HINT in names, "the search hint is read with its text: %r" % names)
    check(NOTICE in names, "the notice is read with its text: %r" % names)
    utc = [n for n in names if re.fullmatch(r"UTC: \d\d:\d\d:\d\d", n)]
    local = [n for n in names if re.fullmatch(r"Lokal: \d\d:\d\d:\d\d", n)]
    dates = [n for n in names if n.startswith("Datum: ")]
    check(len(utc) == 1, "the UTC clock is read with its time: %r" % names)
    check(len(local) == 1, "the local clock is read with its time: %r" % names)
    today = {"Datum: " + (datetime.datetime.now() + datetime.timedelta(seconds=s)).strftime(
        "%d.%m.%Y") for s in (-5, 0, 5)}
    check(len(dates) == 1 and dates[0] in today, "the date is read: %r" % names)
    check(len(names) == 5, "five labels: %r" % names)
    # The reader hears the clock as it goes on, not the first time it was read.
    wait_for("the UTC clock to be read with a later time",
             lambda: [n for n in label_names(window) if n.startswith("UTC: ") and n != utc[0]])


def check_named_controls(window):
    # The window is announced as a window with its caption.
    check(window.getRoleName() == "frame", "the window's role: %s" % window.getRoleName())
    for role, name in NAMED_CONTROLS:
        control(window, role, name)
    # Captioned buttons are read by their captions.
    control(window, "push button", "Frequenz/Station Suchen")
    control(window, "push button", "Textsuche")


def cell(table, row, column):
    return table.getAccessibleAt(row, column)


def check_table(window):
    accessible = control(window, "table", "Sendeplan")
    table = accessible.queryTable()
    check(table.nRows == len(ROWS), "%d rows, read %d" % (len(ROWS), table.nRows))
    check(table.nColumns == len(HEADERS), "%d columns, read %d" % (len(HEADERS), table.nColumns))
    headers = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    check(headers == HEADERS, "headers %r" % headers)
    for r, row in enumerate(ROWS):
        texts = [cell(table, r, c).name for c in range(len(row))]
        check(texts == row, "row %d reads %r" % (r, texts))
    check(list(table.getSelectedRows()) == [], "no row is selected at the start")
    # What the window adds about a row is in its first cell's description.
    notes = [cell(table, r, 0).description for r in range(len(ROWS))]
    check(ON_AIR.fullmatch(notes[0]) and notes[1:-1] == [""] * (len(ROWS) - 2),
          "only the first row is on the air: %r" % notes)
    coming = COMING_UP.fullmatch(notes[-1])
    check(coming and 1 <= int(coming.group(2)) <= 30, "the last row is coming up: %r" % notes[-1])
    # The codes in words, read from the notes once the window is drawn.
    for r, c, words in DECODED:
        wait_for("cell %d,%d to say %r" % (r, c, words),
                 lambda: cell(table, r, c).description == words)


def set_text(window, name, text):
    control(window, "text", name).queryEditableText().setTextContents(text)


def press(window, name):
    button = control(window, "push button", name)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "%r can be pressed: %r" % (name, names))
    action.doAction(names.index("Press"))


def marked(table, row, column):
    return "markiert" in cell(table, row, column).description.split("; ")


def check_search(window, table):
    # "Radio Südheide" is in rows 0 and 2; the search marks the station, the frequency and
    # the language cells of each hit and selects the last.
    set_text(window, "Suchbegriff Frequenz oder Station", "südheide")
    press(window, "Frequenz/Station Suchen")
    wait_for("the last hit to be selected", lambda: list(table.getSelectedRows()) == [2])
    check(list(table.getSelectedRows()) == [2], "the last hit is the selected row")
    for r in range(len(ROWS)):
        for c in range(len(HEADERS)):
            expected = r in (0, 2) and c in (0, 4, 5)
            check(marked(table, r, c) == expected, "cell %d,%d %s 'markiert': %r"
                  % (r, c, "says" if expected else "does not say", cell(table, r, c).description))
    # The first cell of a row on the air says both, joined.
    parts = sorted(cell(table, 0, 0).description.split("; "))
    check(len(parts) == 2 and ON_AIR.fullmatch(parts[0]) and parts[1] == "markiert",
          "the on-air row's first cell: %r" % cell(table, 0, 0).description)
    # The jump up goes to the other marked row; the reader hears it selected.
    press(window, "Vorherige markierte Zeile")
    wait_for("the jump to the marked row above", lambda: list(table.getSelectedRows()) == [0])


def check_only_on_air(pyatspi, start):
    from gi.repository import GLib

    """A second copy started with --only-on-air: only the first row (on the air all day) and
    the last (starting within the hour) are shown, and the table says how many rows are shown."""
    program = start(["--only-on-air"])
    try:
        application = find_application(pyatspi, program.pid)
        window = wait_for("the window on the bus", lambda: [
            w for w in children(application)
            if w is not None and w.name == WINDOW_NAME and w.childCount >= 15])[0]
        accessible = control(window, "table", "Sendeplan")
        wait_for("the count of the shown rows",
                 lambda: accessible.description == "2 Zeilen angezeigt")
        # The table has the shown rows only: the reader counts, reads and walks those.
        table = accessible.queryTable()
        check(table.nRows == 2, "2 rows shown, read %d" % table.nRows)
        texts = [[cell(table, r, c).name for c in range(len(HEADERS))] for r in range(2)]
        check(texts == [ROWS[0], ROWS[-1]], "the shown rows read %r" % texts)
        check(accessible.childCount == 3 * len(HEADERS),
              "headers and two rows of cells as children: %d" % accessible.childCount)
        last = accessible.getChildAtIndex(accessible.childCount - 1)
        check(last.name == ROWS[-1][-1], "the last child is the last shown cell: %r" % last.name)
        check(COMING_UP.fullmatch(cell(table, 1, 0).description),
              "the second shown row is coming up: %r" % cell(table, 1, 0).description)
        # A search selects the last hit; the reader hears the focus move to it, named by its
        # place among the shown rows.
        focused = []
        listener = lambda event: focused.append(event.source)
        pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
        try:
            set_text(window, "Suchbegriff Frequenz oder Station", ROWS[-1][0])
            press(window, "Frequenz/Station Suchen")
            wait_for("the hit to be selected", lambda: list(table.getSelectedRows()) == [1])
            def heard():
                GLib.MainContext.default().iteration(False)
                return [table.getRowAtIndex(source.getIndexInParent()) for source in focused
                        if source is not None and source.name == ROWS[-1][0]]
            rows = wait_for("the focus on the hit", heard)
            check(rows[-1] == 1, "the focused hit is the second shown row: %r" % rows)
        finally:
            pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
    finally:
        stop(program)


def attributes(text, offset):
    run, start, end = text.getAttributes(offset)
    pairs = dict(part.strip().split(":", 1) for part in run.split(";") if ":" in part)
    return pairs, start, end


def check_notes(window):
    pane = control(window, "text", "Hinweise")
    text = pane.queryText()
    expected = "\n".join(NOTES_LINES) + "\n"
    check(text.getText(0, -1) == expected, "the notes read %r" % text.getText(0, -1))
    check(text.caretOffset == 0, "the caret at the start: %d" % text.caretOffset)
    plain, _, _ = attributes(text, 0)
    check(plain.get("fg-color") == "0,0,0", "plain notes are black: %r" % plain)
    check(plain.get("weight", "400") in ("400", "normal"), "plain notes are not bold: %r" % plain)

    set_text(window, "Suchbegriff Abkürzung", "var")
    press(window, "Textsuche")
    where = expected.index("VAR")
    wait_for("the notes selection", lambda: text.getNSelections() == 1)
    check(tuple(text.getSelection(0)) == (where, where + 3),
          "the hit is selected: %r" % (tuple(text.getSelection(0)),))
    check(text.caretOffset == where + 3, "the caret after the hit: %d" % text.caretOffset)
    mark, start, end = attributes(text, where)
    check((start, end) == (where, where + 3), "the mark is one run: %d-%d" % (start, end))
    check(mark.get("fg-color") == "255,0,0", "the mark is red: %r" % mark)
    check(mark.get("weight") in ("700", "bold"), "the mark is bold: %r" % mark)
    check(mark.get("family-name", "").strip('"') == "Arial", "the mark's font: %r" % mark)
    after, _, _ = attributes(text, where + 3)
    check(after.get("fg-color") == "0,0,0", "the text after the mark is black: %r" % after)


def message_boxes(application):
    return [w for w in children(application) if w is not None and w.getRoleName() == "alert"]


def buttons_in(accessible, depth=0):
    found = []
    for c in children(accessible):
        if c is None:
            continue
        if c.getRoleName() == "push button":
            found.append(c)
        elif depth < 3:
            found += buttons_in(c, depth + 1)
    return found


def check_message_box(application, window):
    set_text(window, "Suchbegriff Frequenz oder Station", "")
    press(window, "Frequenz/Station Suchen")
    box = wait_for("a message box", lambda: message_boxes(application))[0]
    text = "Bitte geben Sie einen Suchbegriff ein."
    check(box.name == text, "the message box is read by its text: %r" % box.name)
    labels = [c.name for c in children(box) if c is not None and c.getRoleName() == "label"]
    check(labels == [text], "the message box's text: %r" % labels)
    buttons = buttons_in(box)
    check([b.name for b in buttons] == ["OK"], "its one button: %r" % [b.name for b in buttons])
    action = buttons[0].queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    wait_for("the message box to close", lambda: not message_boxes(application))


def in_session(executable):
    import pyatspi

    work = tempfile.mkdtemp(prefix="tolvar-a11y-")
    xvfb = program = None
    try:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        folder = os.path.join(work, "program")
        os.mkdir(folder)
        write_program_folder(folder, executable)
        xvfb, display = start_x_server(work)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        for name in ("QT_STYLE_OVERRIDE", "QT_PLUGIN_PATH", "QT_SCALE_FACTOR",
                     "WAYLAND_DISPLAY"):
            env.pop(name, None)
        stderr_path = os.path.join(work, "stderr.txt")
        def start(arguments):
            return subprocess.Popen([os.path.join(folder, "tolvar")] + arguments, cwd=work,
                                    env=env, stdout=subprocess.DEVNULL,
                                    stderr=open(stderr_path, "a"))

        program = start(["--on-air"])
        application = find_application(pyatspi, program.pid)
        window = wait_for("the window on the bus", lambda: [
            w for w in children(application)
            if w is not None and w.name == WINDOW_NAME and w.childCount >= 15])[0]

        steps = [("labels", lambda: check_labels(window)),
                 ("named controls", lambda: check_named_controls(window)),
                 ("table", lambda: check_table(window)),
                 ("table search and jump",
                  lambda: check_search(window, control(window, "table", "Sendeplan").queryTable())),
                 ("--only-on-air and the count of shown rows",
                  lambda: check_only_on_air(pyatspi, start)),
                 ("notes pane", lambda: check_notes(window)),
                 ("message box", lambda: check_message_box(application, window))]
        failed = 0
        for name, step in steps:
            try:
                step()
                print("PASS: %s" % name)
            except Failure as failure:
                failed += 1
                print("FAIL: %s: %s" % (name, failure))
        if program.poll() is not None:
            failed += 1
            print("FAIL: the program ended during the checks (status %d)" % program.returncode)
        print("%d passed, %d failed" % (len(steps) - failed, failed))
        return 1 if failed else 0
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        for process in (program, xvfb):
            if process is not None and process.poll() is None:
                stop(process)
        if program is not None:
            with open(os.path.join(work, "stderr.txt")) as f:
                errors = f.read().strip()
            if errors:
                print("program stderr:\n" + errors[-2000:])
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) == 3 and argv[1] == "--in-session":
        return in_session(argv[2])
    if len(argv) != 2:
        print("usage: accessibility_test.py <tolvar executable>", file=sys.stderr)
        return 2
    return outer(argv[1])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
