old module
