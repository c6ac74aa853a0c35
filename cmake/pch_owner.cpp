// The target that owns a precompiled header shared by the targets of its kind.
