#!/usr/bin/python3
"""Walks a running Quillory window through AT-SPI, as a screen reader does.

Usage: screen_reader_walk.py PID [WALK]

Finds the application of process PID on the accessibility bus and takes one walk (WALKS below;
"workspace" when none is named):
- workspace: reads the task list, presses the task "Write the release notes", reads its prompts,
  presses Copy on the first card and hears the toast;
- drawer: opens the navigation drawer, activates the Theme and Background image tiles and the
  App directories and Legal headers through their actions and reads what they open;
- snippets: opens the snippet library from the composer and a new snippet's editor, and reads
  their fields;
- tags: opens the tag search, chooses the tag "#release" and reads the results;
- notepad: enters notepad mode, reads and presses its tabs and finds their buttons, moves the task
  bar to the left, reads and presses its rows and a pinned task's pin, opens the search and the
  menu of its options and chooses one there, and leaves notepad mode by the bottom bar;
- board: opens the kanban board, reads its toolbar and cards, opens and leaves the status and
  project menus (whose entries are named menu items), lays the columns out by priority and opens
  a task by pressing its card;
- colors: opens the status colours page from the drawer, chooses the status Open by its chip, reads
  the colour's parts and sets the hue as a slider's value, and leaves by Back.
Every showing control must have a role and a name, and every one a user can act on an action.
Prints what it read, one line per step, and exits with 1 at the first step that fails.

The toast is heard as a screen reader hears it: from the event the application sends when the
toast appears, not by searching the whole tree afterwards, which on a busy machine can take longer
than the toast stays.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Controls a user acts on; a screen reader needs an action on each.
ACTIONABLE_ROLES = {
    Atspi.Role.PUSH_BUTTON,
    Atspi.Role.TOGGLE_BUTTON,
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
    Atspi.Role.MENU_ITEM,
    Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.LIST_ITEM,
    Atspi.Role.COMBO_BOX,
    Atspi.Role.PAGE_TAB,
    Atspi.Role.LINK,
}

# Every control a screen reader names.
CONTROL_ROLES = ACTIONABLE_ROLES | {
    Atspi.Role.ENTRY,
    Atspi.Role.PASSWORD_TEXT,
    Atspi.Role.TEXT,
    Atspi.Role.LIST,
    Atspi.Role.NOTIFICATION,
}


# The application walked, once found: a failure lists what it showed then.
walked = None


def fail(message):
    print("FAIL " + message, flush=True)
    if walked is not None:
        for number, node in enumerate(walk_application(walked)):
            if number >= 300:
                break
            try:
                print("  showing %s %r" % (node.get_role_name(), node.get_name()), flush=True)
            except Exception:  # a node that went while being read
                continue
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
    act(node, "Press")


def find_node(app, matches):
    for node in walk_application(app):
        try:
            if matches(node):
                return node
        except Exception:  # a node that went while being read
            continue
    return None


def control(app, roles, name):
    """The showing control of one of `roles` named `name`, waited for."""
    return wait_for(lambda: find_node(app, lambda node: node.get_role() in roles and node.get_name() == name),
                    ", ".join(role.value_nick for role in roles) + " " + name)


def act(node, action):
    for index in range(node.get_n_actions()):
        if node.get_action_name(index) == action:
            node.do_action(index)
            return
    fail("no " + action + " action on " + node.get_name())


def is_checked(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.CHECKED)
    except Exception:
        return False


def is_open(node):
    """A section header that says it is open: checked and expanded."""
    try:
        states = node.get_state_set()
        return (states.contains(Atspi.StateType.CHECKED) and states.contains(Atspi.StateType.EXPANDABLE)
                and states.contains(Atspi.StateType.EXPANDED))
    except Exception:
        return False


def check_screen(app, what):
    """Every showing control named, and every one a user acts on with an action, in one pass."""
    unnamed = []
    inert = []
    for node in walk_application(app):
        try:
            role = node.get_role()
            if role in CONTROL_ROLES and not node.get_name().strip():
                unnamed.append(node.get_role_name())
            if role in ACTIONABLE_ROLES and node.get_n_actions() == 0:
                inert.append(node.get_role_name() + " " + node.get_name())
        except Exception:  # a node that went while being read
            continue
    if unnamed:
        fail(what + ": controls without a name: " + ", ".join(unnamed))
    if inert:
        fail(what + ": controls without an action: " + ", ".join(inert))
    print(what + " named and actionable", flush=True)


def walk_workspace(app, pid):
    tasks = wait_for(lambda: find_list(app, "Tasks"), "task list")
    release = wait_for(lambda: item_starting(tasks, "Write the release notes, "), "task in the list")
    print("task " + release.get_name(), flush=True)
    check_screen(app, "task list")

    press(release)
    timeline = wait_for(lambda: find_list(app, "Prompt timeline"), "prompt timeline")
    card = wait_for(lambda: item_starting(timeline, "OPEN, prompt 1, "), "prompt card")
    print("prompt " + card.get_name(), flush=True)
    check_screen(app, "prompt timeline")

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


BUTTONS = (Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON)
FIELDS = (Atspi.Role.ENTRY, Atspi.Role.TEXT)
MENU_ITEMS = (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM)


def walk_drawer(app, pid):
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, BUTTONS, "Open navigation"))
    control(app, (Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON), "Task content previews")
    check_screen(app, "drawer")

    # The selector tiles open their menus; choosing the item already chosen closes them unchanged.
    for title in ("Theme", "Background image"):
        tile = control(app, BUTTONS, title)
        press(tile)
        chosen = wait_for(
            lambda: find_node(app, lambda node: node.get_role() in MENU_ITEMS and is_checked(node)),
            "chosen item of the " + title + " menu")
        print("menu " + title + ": " + chosen.get_name(), flush=True)
        check_screen(app, title + " menu")
        press(chosen)
        wait_for(lambda: find_node(app, lambda node: node.get_role() in MENU_ITEMS) is None or None, "closed menu")

    # The section headers open and close their sections and say whether they are open.
    sections = (("App directories", lambda node: node.get_role() == Atspi.Role.PUSH_BUTTON
                 and node.get_name().startswith("Open ") and node.get_name() != "Open navigation"),
                ("Legal", lambda node: node.get_name() == "Privacy Policy"))
    headers = []
    for title, shown in sections:
        header = control(app, BUTTONS + (Atspi.Role.CHECK_BOX,), title)
        if is_checked(header) or not header.get_state_set().contains(Atspi.StateType.COLLAPSED):
            fail(title + " does not say that it starts closed")
        act(header, "Toggle")
        wait_for(lambda: is_open(header) or None, title + " open")
        inside = wait_for(lambda: find_node(app, shown), "content of " + title)
        print("section " + title + " (" + header.get_role_name() + "): " + inside.get_name(), flush=True)
        headers.append((title, header))
    check_screen(app, "open sections")
    for title, header in headers:
        press(header)
        wait_for(lambda: (not is_open(header)) or None, title + " closed")


def walk_snippets(app, pid):
    tasks = wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(wait_for(lambda: item_starting(tasks, "Write the release notes, "), "task in the list"))
    wait_for(lambda: find_list(app, "Prompt timeline"), "prompt timeline")
    press(control(app, BUTTONS, "Snippets"))
    control(app, FIELDS, "Filter snippets")
    check_screen(app, "snippet library")

    press(control(app, BUTTONS, "+ New snippet"))
    for name in ("Title", "Snippet content"):
        print("field " + control(app, FIELDS, name).get_name(), flush=True)
    include = control(app, (Atspi.Role.CHECK_BOX,), "Include in new tasks")
    act(include, "Toggle")
    print("field " + control(app, FIELDS, "Include order").get_name(), flush=True)
    check_screen(app, "snippet editor")
    press(control(app, BUTTONS, "Cancel"))


def walk_tag_sheet(app, pid):
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, BUTTONS, "Search by tags"))
    control(app, FIELDS, "Filter tags")
    chip = control(app, BUTTONS + (Atspi.Role.CHECK_BOX,), "#release")
    act(chip, "Toggle")
    results = wait_for(lambda: find_list(app, "Prompts with the selected tags"), "tag search results")
    hit = wait_for(lambda: results.get_child_at_index(0) if results.get_child_count() > 0 else None,
                   "tag search result")
    print("tag result " + hit.get_name(), flush=True)
    check_screen(app, "tag search")


def is_selected(node):
    try:
        return node is not None and node.get_state_set().contains(Atspi.StateType.SELECTED)
    except Exception:  # a node that went while being read
        return False


def named(app, roles, name):
    return find_node(app, lambda node: node.get_role() in roles and node.get_name() == name)


def walk_notepad(app, pid):
    """Notepad mode: its tabs, the left bar's rows and pin, the bottom bar and the search options."""
    tabs = (Atspi.Role.PAGE_TAB,)
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, BUTTONS, "Enter Notepad mode"))
    print("tab " + control(app, tabs, "Write the release notes").get_name(), flush=True)
    control(app, tabs, "Triage the bugs")
    for name in ("Close tab", "Unpin conversation", "New task", "All visible tasks", "Scroll tabs left"):
        control(app, BUTTONS, name)
    check_screen(app, "notepad tabs")
    press(control(app, tabs, "Triage the bugs"))
    wait_for(lambda: is_selected(named(app, tabs, "Triage the bugs")) or None, "the pressed tab selected")
    print("selected Triage the bugs", flush=True)

    # The bottom bar's toggle moves the task bar to the left: its rows and a pinned task's pin.
    toggle = wait_for(lambda: find_node(app, lambda node: node.get_role() in BUTTONS
                                        and node.get_name().startswith("Move task bar to the left")),
                      "task bar toggle")
    print("toggle " + toggle.get_name(), flush=True)
    press(toggle)
    rows = wait_for(lambda: find_list(app, "Tasks"), "left task list")
    print("row " + wait_for(lambda: item_starting(rows, "Write the release notes, "), "task row").get_name(), flush=True)
    check_screen(app, "notepad task list")
    press(item_starting(rows, "Write the release notes, "))
    wait_for(lambda: is_selected(item_starting(rows, "Write the release notes, ")) or None, "the pressed row selected")
    pinned = wait_for(lambda: item_starting(rows, "Pinned plan, pinned"), "pinned row")
    press(wait_for(lambda: child_named(pinned, "Unpin conversation"), "pin of the pinned row"))
    wait_for(lambda: (item_starting(rows, "Pinned plan, pinned") is None and item_starting(rows, "Pinned plan, "))
             or None, "the row unpinned")
    print("unpinned Pinned plan", flush=True)

    # The search, and the options of its compact field, each a menu item that says when it is on.
    press(control(app, BUTTONS, "Search tasks and snippets"))
    control(app, FIELDS, "Search tasks and snippets").set_text_contents("release")
    press(control(app, BUTTONS, "Search options"))
    for name in ("Case sensitive", "Regular expression"):
        control(app, MENU_ITEMS, name)
    whole = control(app, MENU_ITEMS, "Whole word")
    if is_checked(whole):
        fail("Whole word is on before it was chosen")
    check_screen(app, "search options")
    press(whole)
    press(control(app, BUTTONS, "Search options (active)"))
    wait_for(lambda: is_checked(named(app, MENU_ITEMS, "Whole word")) or None, "Whole word on")
    print("options Case sensitive, Whole word (checked), Regular expression", flush=True)
    press(named(app, MENU_ITEMS, "Whole word"))

    press(control(app, BUTTONS, "Default mode"))
    control(app, BUTTONS, "Enter Notepad mode")
    print("left notepad", flush=True)


# The account the C++ side registers for the account page's walk.
ACCOUNT_EMAIL = "reader@example.org"
ACCOUNT_PASSWORD = "correct horse battery"


def set_text(node, text):
    """Replaces the field's text as a screen reader or an input method does, without keystrokes."""
    if not Atspi.EditableText.set_text_contents(node, text):
        fail("the text of " + node.get_name() + " cannot be set")


def described(node, description, what):
    """Waits until `node` reads `description` (its error, for a field)."""
    wait_for(lambda: True if node_description(node) == description else None, what)
    return description


def node_description(node):
    try:
        return node.get_description()
    except Exception:  # a node that went while being read
        return ""


def submit_button(app, name):
    """The form's button `name`, not the chosen segment of the mode selector, which has that name too."""
    return wait_for(lambda: find_node(app, lambda node: node.get_role() == Atspi.Role.PUSH_BUTTON
                                      and node.get_name() == name and not is_checked(node)),
                    "button " + name)


def walk_account_page(app, pid):
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, BUTTONS, "Open navigation"))
    press(control(app, BUTTONS, "Sync account"))
    email = control(app, FIELDS, "Email")
    check_screen(app, "account page")

    # The other mode and the password reset, each reached through its control's action.
    press(wait_for(lambda: find_node(app, lambda node: node.get_role() in BUTTONS and node.get_name() == "Register"
                                     and not is_checked(node)), "the Register segment"))
    control(app, FIELDS, "Display name (optional)")
    submit_button(app, "Register")
    check_screen(app, "register form")
    print("mode Register", flush=True)
    press(wait_for(lambda: find_node(app, lambda node: node.get_role() in BUTTONS and node.get_name() == "Log in"
                                     and not is_checked(node)), "the Log in segment"))
    press(control(app, BUTTONS, "Forgot password?"))
    control(app, BUTTONS, "Send reset code")
    check_screen(app, "password reset")
    press(control(app, BUTTONS, "Back to login"))
    email = control(app, FIELDS, "Email")

    # The errors follow text set through the accessibility interface as they follow typing.
    press(submit_button(app, "Log in"))
    print("error " + described(email, "Email is required", "the e-mail's error"), flush=True)
    set_text(email, "reader@")
    print("error " + described(email, "Use a valid email address.", "the e-mail's new error"), flush=True)
    set_text(email, ACCOUNT_EMAIL)
    # Without an error the field reads its placeholder.
    wait_for(lambda: True if "valid" not in node_description(email) else None, "the e-mail without its error")
    set_text(control(app, (Atspi.Role.PASSWORD_TEXT,), "Password"), ACCOUNT_PASSWORD)

    press(submit_button(app, "Log in"))
    control(app, BUTTONS, "Log out")
    print("signed in", flush=True)
    check_screen(app, "session actions")
    press(control(app, BUTTONS, "Back"))


def names_of(app, roles):
    names = []
    for node in walk_application(app):
        try:
            if node.get_role() in roles:
                names.append(node.get_name())
        except Exception:  # a node that went while being read
            continue
    return names


def walk_board(app, pid):
    """The board: its toolbar, the status and project menus, its cards, and a card opened."""
    segments = BUTTONS + (Atspi.Role.RADIO_BUTTON, Atspi.Role.CHECK_BOX)
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, segments, "Kanban board"))
    cards = wait_for(lambda: find_list(app, "Open tasks"), "the Open column's cards")
    card = wait_for(lambda: item_starting(cards, "Write the release notes, "), "card in the Open column")
    print("card " + card.get_name(), flush=True)
    for name in ("Status", "Priority", "Recent activity"):
        control(app, segments, name)
    control(app, BUTTONS, "Back")
    control(app, FIELDS, "Search")
    check_screen(app, "board toolbar")

    # The status menu: its quick options (the one that matches saying so) and status rows, left
    # by choosing the option already chosen.
    press(control(app, BUTTONS, "Status: All statuses"))
    control(app, BUTTONS + MENU_ITEMS + (Atspi.Role.CHECK_BOX,), "In progress")
    check_screen(app, "status filter menu")
    press(control(app, BUTTONS + MENU_ITEMS + (Atspi.Role.CHECK_BOX,), "All (active)"))
    wait_for(lambda: named(app, BUTTONS + MENU_ITEMS + (Atspi.Role.CHECK_BOX,), "In progress") is None or None,
             "closed status filter menu")

    # The project menu: every entry a named menu item, the chosen scope checked; choosing "All
    # projects" widens the board to every project.
    press(wait_for(lambda: find_node(app, lambda node: node.get_role() in BUTTONS
                                     and node.get_name().startswith("Project: ")), "project picker"))
    chosen = wait_for(lambda: find_node(app, lambda node: node.get_role() in MENU_ITEMS and is_checked(node)),
                      "chosen entry of the project menu")
    print("project menu " + ", ".join(names_of(app, MENU_ITEMS)) + " (chosen " + chosen.get_name() + ")",
          flush=True)
    check_screen(app, "project menu")
    press(control(app, MENU_ITEMS, "All projects"))
    control(app, BUTTONS, "Project: All projects")

    # Columns by priority, then a card pressed: the board gives way to the task.
    press(control(app, segments, "Priority"))
    by_priority = wait_for(lambda: find_list(app, "Priority 3 tasks"), "the priority 3 column")
    card = wait_for(lambda: item_starting(by_priority, "Write the release notes, "), "card by priority")
    check_screen(app, "board by priority")
    name = card.get_name()  # the card goes with the board
    press(card)
    wait_for(lambda: find_list(app, "Prompt timeline"), "the pressed card's task")
    print("opened " + name, flush=True)


def walk_status_colors(app, pid):
    """The status colours page from the drawer: a chip chosen, the hue read and set as a slider's value."""
    wait_for(lambda: find_list(app, "Tasks"), "task list")
    press(control(app, BUTTONS, "Open navigation"))
    press(control(app, BUTTONS, "Change status colors"))
    hue = control(app, (Atspi.Role.SLIDER,), "Hue")
    spectrum = control(app, (Atspi.Role.SLIDER,), "Saturation and brightness")
    check_screen(app, "status colors")

    chip = control(app, BUTTONS, "Open")
    press(chip)
    wait_for(lambda: is_checked(chip) or None, "the status Open chosen")
    print("status " + chip.get_name() + ": " + node_description(chip), flush=True)
    print("spectrum " + node_description(spectrum), flush=True)
    before = node_description(hue)
    print("hue " + before, flush=True)
    if not Atspi.Value.set_current_value(hue, 200.0):
        fail("the hue cannot be set")
    wait_for(lambda: True if node_description(hue) != before else None, "the hue read anew")
    print("hue set %d: %s" % (round(Atspi.Value.get_current_value(hue)), node_description(hue)), flush=True)
    print("status " + chip.get_name() + ": " + node_description(chip), flush=True)

    press(control(app, BUTTONS, "Back"))
    wait_for(lambda: named(app, (Atspi.Role.SLIDER,), "Hue") is None or None, "the page closed")


WALKS = {
    "workspace": walk_workspace,
    "drawer": walk_drawer,
    "snippets": walk_snippets,
    "tags": walk_tag_sheet,
    "notepad": walk_notepad,
    "account": walk_account_page,
    "board": walk_board,
    "colors": walk_status_colors,
}


def main():
    pid = int(sys.argv[1])
    walk = sys.argv[2] if len(sys.argv) > 2 else "workspace"
    if walk not in WALKS:
        fail("no walk " + walk)
    app = wait_for(lambda: find_application(pid), "application on the accessibility bus")
    print("application " + app.get_name(), flush=True)
    global walked
    walked = app
    WALKS[walk](app, pid)
    print("OK", flush=True)


if __name__ == "__main__":
    main()
