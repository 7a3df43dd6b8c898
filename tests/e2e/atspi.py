#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds of the program over AT-SPI, for the whole-program tests.

    atspi.py APPLICATION COMMAND [ARG...]

APPLICATION is the program's name on the accessibility bus (its file's name), and READER_PID,
when set, its process. WINDOW below is
a window's title; NAME and ROLE an accessible's name and role ("link", "menu item", "push
button": AT-SPI's role enum, the same whatever name a version of libatspi gives the role).
  windows            each of its windows on the screen: role, then title, tab-separated
  box [X Y]          the message box in front, or the one at X, Y on the screen: its title,
                     then its texts, one a line
  page WINDOW [FILE] what the window shows: "ROLE<tab>NAME" for each label, link, button and
                     picture on the screen, then "text<tab>FIRST LINE" for each text view;
                     with FILE, only if its text views show the text in FILE, as text-is
  described WINDOW   "ROLE<tab>DESCRIPTION" for each accessible of the window on the screen
                     that describes what it shows (a film's panel)
  text-is WINDOW FILE
                     whether the window's text view shows the text in FILE (both with their
                     white space run together); says where they part when not
  where ROLE NAME    the middle of the accessible on the screen, "X Y"
  states ROLE NAME   its states (checked, enabled, focused...), one a line
  focused            the role and name of what has the keyboard focus, tab-separated
  follow WINDOW NAME follows the window's link NAME through its action interface
  tree               everything of the application, indented, for a failure report
Ends with status 1 (and says why on stderr) when the application or what was asked for is not
there: the tests poll until it is.
"""
import os
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Asking an accessible whether it has an interface is deprecated, and the only way to tell.
warnings.filterwarnings("ignore", category=DeprecationWarning)

WINDOW_ROLES = {Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.ALERT, Atspi.Role.WINDOW}
TEXT_ROLES = {Atspi.Role.TEXT, Atspi.Role.DOCUMENT_TEXT, Atspi.Role.PARAGRAPH}
PAGE_ROLES = {Atspi.Role.LABEL, Atspi.Role.LINK, Atspi.Role.PUSH_BUTTON, Atspi.Role.IMAGE,
              Atspi.Role.STATUS_BAR}


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def application(name, pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == name and (
                    not pid or app.get_process_id() == int(pid)):
                return app
        except GLib.Error:
            pass  # a program that has just ended, still listed
    fail(f"no application '{name}'{f' of process {pid}' if pid else ''} on the accessibility bus")


def showing(acc):
    return acc.get_state_set().contains(Atspi.StateType.SHOWING)


# A role as this script names it: the name of its AT-SPI enum member in lower case with
# spaces ("push button"), which stays the same where libatspi's role names and nicks change
# (2.56 calls PUSH_BUTTON "button", and names the member BUTTON too: of two names for one
# value, the longer is the one every version has).
ROLE_NAMES = {}
for _member in sorted((n for n in dir(Atspi.Role) if n.isupper()), key=len):
    ROLE_NAMES[int(getattr(Atspi.Role, _member))] = _member.lower().replace("_", " ")


def role_name(acc):
    return ROLE_NAMES.get(int(acc.get_role()), acc.get_role_name())


def role_named(name):
    member = getattr(Atspi.Role, name.upper().replace(" ", "_"), None)
    if member is None:
        fail(f"no AT-SPI role '{name}'")
    return member


def children(acc):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(acc):
    for child in children(acc):
        yield child
        yield from descendants(child)


def windows(app):
    return [w for w in children(app) if w.get_role() in WINDOW_ROLES and showing(w)]


def window(app, title):
    for w in windows(app):
        if w.get_name() == title:
            return w
    fail(f"no window '{title}' on the screen")


def find(within, role, name):
    wanted = role_named(role)
    for acc in descendants(within):
        if acc.get_role() == wanted and acc.get_name() == name and showing(acc):
            return acc
    fail(f"no {role} '{name}' on the screen")


def text_of(acc):
    if acc.get_text_iface() is None:
        return ""
    # Paragraphs and lines end as the view ends them.
    got = Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))
    return got.replace("\u2029", "\n").replace("\u2028", "\n")


def text_views(win):
    views = [a for a in descendants(win) if a.get_role() in TEXT_ROLES and showing(a)]
    if not views:
        fail(f"no text view in window '{win.get_name()}'")
    return views


def text_is(win, path):
    with open(path, encoding="utf-8") as f:
        want = " ".join(f.read().split())
    got = " ".join(" ".join(text_of(v).split()) for v in text_views(win))
    if got != want:
        at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                  min(len(got), len(want)))
        fail(f"the text parts from the file's at character {at}: "
             f"shown '{got[max(0, at - 30):at + 30]}', file '{want[max(0, at - 30):at + 30]}'")


def run(app, command, args):
    if command == "windows":
        for w in windows(app):
            print(f"{role_name(w)}\t{w.get_name()}")
    elif command == "box":
        boxes = [w for w in windows(app) if w.get_role() == Atspi.Role.ALERT]
        if not boxes:
            fail("no message box on the screen")
        if args:
            # The box at X, Y on the screen.
            at = [int(a) for a in args[:2]]
            boxes = [b for b in boxes if at == [Atspi.Component.get_extents(
                b, Atspi.CoordType.SCREEN).x, Atspi.Component.get_extents(
                b, Atspi.CoordType.SCREEN).y]]
            if not boxes:
                fail(f"no message box at {at[0]}, {at[1]}")
        # A box put up while another is open comes up over it, active.
        active = [b for b in boxes if b.get_state_set().contains(Atspi.StateType.ACTIVE)]
        box = (active or boxes)[-1]
        print(box.get_name())
        for acc in descendants(box):
            if acc.get_role() == Atspi.Role.LABEL and acc.get_name():
                print(acc.get_name())
    elif command == "page":
        win = window(app, args[0])
        if len(args) > 1:
            text_is(win, args[1])
        for acc in descendants(win):
            if acc.get_role() in PAGE_ROLES and showing(acc) and acc.get_name():
                print(f"{role_name(acc)}\t{acc.get_name()}")
        for view in text_views(win):
            lines = text_of(view).strip().splitlines()
            print(f"text\t{lines[0] if lines else ''}")
    elif command == "described":
        for acc in descendants(window(app, args[0])):
            if showing(acc) and acc.get_description():
                print(f"{acc.get_role_name()}\t{acc.get_description()}")
    elif command == "text-is":
        text_is(window(app, args[0]), args[1])
    elif command == "where":
        acc = find(app, args[0], args[1])
        box = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
        if box.width <= 0 or box.height <= 0:
            fail(f"the {args[0]} '{args[1]}' has no room on the screen")
        print(box.x + box.width // 2, box.y + box.height // 2)
    elif command == "states":
        wanted = role_named(args[0])
        acc = next((a for a in descendants(app)
                    if a.get_role() == wanted and a.get_name() == args[1]), None)
        if acc is None:
            fail(f"no {args[0]} '{args[1]}'")
        for state in acc.get_state_set().get_states():
            print(state.value_nick)
    elif command == "focused":
        # Only what is on the screen down the whole way from its window: a popup that is not
        # shown (a combo box's list) keeps its current item focused under Qt 6.8.
        def on_screen(acc):
            for child in children(acc):
                if showing(child):
                    yield child
                    yield from on_screen(child)
        for w in windows(app):
            for acc in on_screen(w):
                if acc.get_state_set().contains(Atspi.StateType.FOCUSED):
                    print(f"{role_name(acc)}\t{acc.get_name()}")
                    return
        fail("nothing has the keyboard focus")
    elif command == "follow":
        acc = find(window(app, args[0]), "link", args[1])
        if Atspi.Action.get_n_actions(acc) < 1:
            fail(f"the link '{args[1]}' has no action")
        Atspi.Action.do_action(acc, 0)
    elif command == "tree":
        def dump(acc, depth):
            states = "showing" if showing(acc) else "hidden"
            print(f"{'  ' * depth}{role_name(acc)} '{acc.get_name()}' ({states})")
            for child in children(acc):
                dump(child, depth + 1)
        dump(app, 0)
    else:
        fail(f"unknown command '{command}'")


def main(argv):
    if len(argv) < 3:
        fail(__doc__)
    # The program may be slow to answer, under a sanitizer for one.
    Atspi.set_timeout(20000, 20000)
    try:
        run(application(argv[1], os.environ.get("READER_PID")), argv[2], argv[3:])
    except GLib.Error as error:
        fail(f"AT-SPI: {error.message}")


if __name__ == "__main__":
    main(sys.argv)
