/* Placeholder until the asset pipeline packs the real resource. */
const unsigned char quillock_resource_data[1] = {0};
const unsigned long long quillock_resource_size = 0;
