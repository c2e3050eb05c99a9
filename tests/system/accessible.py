"""The program's window as the accessibility tree (AT-SPI) shows it to a
screen reader: roles, names, texts, states and each control's extents."""

import pyatspi

from desktop import wait_until


def application(pid):
    """The program's node on the accessibility bus, once it is there."""

    def registered():
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that left the bus meanwhile
                continue
        return None

    return wait_until(f"process {pid} on the accessibility bus", registered)


def window(pid):
    """The program's window, its top level in the tree, once it is there."""
    app = application(pid)
    return wait_until("the window in the accessibility tree", lambda: app.childCount and app[0])


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def find(node, role, name):
    """The first node below with that role (pyatspi.ROLE_...) and name."""
    for child in descendants(node):
        if child.getRole() == role and child.name == name:
            return child
    raise AssertionError(f"no {pyatspi.Role(role)} named {name!r} in the window")


def size(node):
    """Width and height in logical pixels, the units the design is in."""
    extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return (extents.width, extents.height)


def extents(node):
    """Left, top, width and height on the screen, in its pixels."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def visible_part(node):
    """The part of its extents that shows: clipped by each ancestor's, as a
    scroll area's viewport clips what lies past its edges. None where no
    part shows."""
    left, top, width, height = extents(node)
    right, bottom = left + width, top + height
    ancestor = node.parent
    while ancestor is not None and ancestor.getRole() != pyatspi.ROLE_APPLICATION:
        x, y, w, h = extents(ancestor)
        left, top, right, bottom = max(left, x), max(top, y), min(right, x + w), min(bottom, y + h)
        ancestor = ancestor.parent
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text(node):
    return node.queryText().getText(0, -1)


def type_text(node, value):
    """Replaces the field's text, as a user selecting it all and typing."""
    node.queryEditableText().setTextContents(value)


def press(node):
    node.queryAction().doAction(0)


def has_focus(control):
    return control.getState().contains(pyatspi.STATE_FOCUSED)


def focused_names(node):
    """The names of what shows focused (a control and its frame may both)."""
    return [child.name for child in descendants(node) if has_focus(child)]


def wait_focus(node, control):
    """Waits until the control has the focus: a key that moves the focus
    there has been handled, and every key before it."""
    wait_until(
        f"the focus on {control.name!r}",
        lambda: has_focus(control),
        seen=lambda: f"focused: {focused_names(node)}",
    )
