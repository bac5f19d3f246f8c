#!/usr/bin/python3
"""Walks a running Quillory window through AT-SPI, as a screen reader does.

Usage: screen_reader_walk.py PID

Finds the application of process PID on the accessibility bus, reads the task list, presses the
task "Write the release notes", reads its prompts, presses Copy on the first card and hears the
toast. Every showing control must have a role and a name. Prints what it read, one line per step,
and exits with 1 at the first step that fails.

The toast is heard as a screen reader hears it: from the event the application sends when the
toast appears, not by searching the whole tree afterwards, which on a busy machine can take longer
than the toast stays.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CONTROL_ROLES = {
    Atspi.Role.PUSH_BUTTON,
    Atspi.Role.TOGGLE_BUTTON,
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
    Atspi.Role.MENU_ITEM,
    Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.LIST_ITEM,
    Atspi.Role.ENTRY,
    Atspi.Role.COMBO_BOX,
    Atspi.Role.PAGE_TAB,
    Atspi.Role.LINK,
    Atspi.Role.LIST,
    Atspi.Role.NOTIFICATION,
}


def fail(message):
    print("FAIL " + message, flush=True)
    sys.exit(1)


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:  # a node that went while being read
        return False


def walk(node, depth=0):
    """Every showing node under `node`, parents first."""
    if node is None or depth > 64 or not showing(node):
        return
    yield node
    for index in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(index), depth + 1)


def pump(seconds):
    """Runs the event loop that delivers the application's events for `seconds`."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(find, what, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        pump(0.1)
    fail("no " + what)


# Events by which a notification makes itself known as it appears: shown, added to the tree, or
# named. Their source is the toast or a part of it.
TOAST_EVENTS = (
    "object:state-changed:showing",
    "object:children-changed:add",
    "object:property-change:accessible-name",
    "window:create",
)


class ToastEar:
    """Listens for a notification of the application from the moment it is made."""

    def __init__(self, pid):
        self.pid = pid
        self.heard = None
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in TOAST_EVENTS:
            self.listener.register(kind)

    def on_event(self, event):
        if self.heard is not None:
            return
        node = event.source
        if event.type.startswith("object:children-changed") and isinstance(event.any_data, Atspi.Accessible):
            node = event.any_data
        try:
            if node is None or node.get_process_id() != self.pid:
                return
            for _ in range(4):  # the toast itself, or a text inside it
                if node is None:
                    return
                if node.get_role() == Atspi.Role.NOTIFICATION:
                    self.heard = node.get_name()
                    return
                node = node.get_parent()
        except Exception:  # a node that went while being read
            return

    def close(self):
        for kind in TOAST_EVENTS:
            self.listener.deregister(kind)


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_list(app, name):
    for node in walk_application(app):
        if node.get_role() == Atspi.Role.LIST and node.get_name() == name:
            return node
    return None


def walk_application(app):
    for index in range(app.get_child_count()):
        yield from walk(app.get_child_at_index(index))


def item_starting(list_node, prefix):
    for index in range(list_node.get_child_count()):
        item = list_node.get_child_at_index(index)
        if item is not None and item.get_name().startswith(prefix):
            return item
    return None


def child_named(node, name):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None and child.get_name() == name:
            return child
    return None


def press(node):
    for index in range(node.get_n_actions()):
        if node.get_action_name(index) == "Press":
            node.do_action(index)
            return
    fail("no Press action on " + node.get_name())


def check_names(app):
    unnamed = [
        node.get_role_name()
        for node in walk_application(app)
        if node.get_role() in CONTROL_ROLES and not node.get_name().strip()
    ]
    if unnamed:
        fail("controls without a name: " + ", ".join(unnamed))


def main():
    pid = int(sys.argv[1])
    app = wait_for(lambda: find_application(pid), "application on the accessibility bus")
    print("application " + app.get_name(), flush=True)

    tasks = wait_for(lambda: find_list(app, "Tasks"), "task list")
    release = wait_for(lambda: item_starting(tasks, "Write the release notes, "), "task in the list")
    print("task " + release.get_name(), flush=True)
    check_names(app)

    press(release)
    timeline = wait_for(lambda: find_list(app, "Prompt timeline"), "prompt timeline")
    card = wait_for(lambda: item_starting(timeline, "OPEN, prompt 1, "), "prompt card")
    print("prompt " + card.get_name(), flush=True)
    check_names(app)

    # Last: the toast Copy brings, heard as it comes. The application learns of the listener
    # through the registry, so the walk gives that a moment before pressing.
    copy = wait_for(lambda: child_named(card, "Copy"), "Copy on the card")
    ear = ToastEar(pid)
    pump(1.0)
    press(copy)
    heard = wait_for(lambda: ear.heard, "toast")
    ear.close()
    print("toast " + heard, flush=True)
    if not heard.strip():
        fail("a toast without a message")
    print("OK", flush=True)


if __name__ == "__main__":
    main()
