// For Vikorel's system tests only: a session bus method that asks the
// windows of one process to close, as their close buttons would
// (xdg_toplevel.close on Wayland). GNOME Shell offers no such request from
// outside.
import Gio from 'gi://Gio';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const INTERFACE = `<node>
  <interface name="org.example.vikorel.Windows">
    <method name="CloseWindowsOf">
      <arg type="u" name="pid" direction="in"/>
      <arg type="u" name="asked" direction="out"/>
    </method>
  </interface>
</node>`;

export default class TestWindows extends Extension {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/org/example/vikorel/Windows');
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }

    CloseWindowsOf(pid) {
        const windows = global.get_window_actors()
            .map(actor => actor.meta_window)
            .filter(window => window.get_pid() === pid);
        for (const window of windows)
            window.delete(global.get_current_time());
        return windows.length;
    }
}
