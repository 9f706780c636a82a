-- The PipeWire rig has no sound device but its null sink.
bluez_monitor.enabled = false
